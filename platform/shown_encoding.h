// How a text's bytes are read for showing, one rule for every toolkit: valid
// UTF-8 holding a byte of 0x80 or more is shown as UTF-8; any other text as
// the platform's single-byte texts always were (Win32: the ANSI code page;
// GTK: Windows-1252). A text in plain ASCII reads the same either way.
// And the reading direction a UTF-8 text starts in, for the toolkits that do
// not find it themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/visible_text.h"

namespace platform {

inline bool ShowsAsUtf8(std::string_view bytes) {
  return IsUtf8(bytes) &&
         std::any_of(bytes.begin(), bytes.end(),
                     [](char byte) { return (byte & 0x80) != 0; });
}

// Whether a code point is a letter of a right-to-left script (Hebrew,
// Arabic, Syriac, Thaana, N'Ko and their presentation forms).
inline bool IsRightToLeftLetter(char32_t c) {
  return (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
         (c >= 0x066E && c <= 0x06D3) || (c >= 0x06FA && c <= 0x07FF) ||
         (c >= 0x0860 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFC);
}

// Whether a code point reads left to right whatever stands around it: the
// letters of the other scripts. Digits, blanks, punctuation and symbols
// take their direction from their neighbours.
inline bool IsLeftToRightLetter(char32_t c) {
  if (c < 0x80) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  if (c < 0x0590) {
    return c >= 0x00C0 && c != 0x00D7 && c != 0x00F7;
  }
  if (c < 0x0900) {
    return false;  // Hebrew and Arabic blocks: letters, marks, digits
  }
  // General punctuation, symbols, arrows, boxes and CJK punctuation carry no
  // direction; the letters of every other script read left to right.
  return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) &&
         !(c >= 0xFE00 && c <= 0xFE6F) && !(c >= 0xFF00 && c <= 0xFF20);
}

// Whether a text shown as UTF-8 reads right to left: its first letter is of
// a right-to-left script, as the Unicode bidirectional algorithm chooses a
// paragraph's direction (rule P2). A legacy single-byte text reads left to
// right.
inline bool ReadsRightToLeft(std::string_view bytes) {
  if (!ShowsAsUtf8(bytes)) {
    return false;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    const char32_t c = *NextUtf8(bytes, at);
    if (IsRightToLeftLetter(c)) {
      return true;
    }
    if (IsLeftToRightLetter(c)) {
      return false;
    }
  }
  return false;
}

}  // namespace platform
