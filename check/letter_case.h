// Comparing protocol words (schemes, header names) without regard to ASCII
// letter case; bytes outside A to Z compare as they are.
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
