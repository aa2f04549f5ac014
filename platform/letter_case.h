// Comparing protocol words (schemes, header names) without regard to ASCII
// letter case; bytes outside A to Z compare as they are. And the value of a
// hex digit in either case.
#pragma once

#include <cstddef>
#include <string_view>

inline char LowerCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool StartsWithIgnoringCase(std::string_view text,
                                   std::string_view start) {
  if (text.size() < start.size()) {
    return false;
  }
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (LowerCase(text[i]) != LowerCase(start[i])) {
      return false;
    }
  }
  return true;
}

inline bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithIgnoringCase(text, word);
}

// "http" or "https" when text begins with "http://" or "https://" in any
// letter case; empty for any other text.
inline std::string_view WebScheme(std::string_view text) {
  if (StartsWithIgnoringCase(text, "http://")) return "http";
  if (StartsWithIgnoringCase(text, "https://")) return "https";
  return {};
}

// 0 to 15 for a hex digit in either case, -1 for any other byte.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
