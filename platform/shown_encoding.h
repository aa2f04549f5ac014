// How a text's bytes are read for showing, one rule for every toolkit: valid
// UTF-8 holding a byte of 0x80 or more is shown as UTF-8; any other text as
// the platform's single-byte texts always were (Win32: the ANSI code page;
// GTK: Windows-1252). A text in plain ASCII reads the same either way.
// And the reading direction a UTF-8 text starts in, for the toolkits that do
// not find it themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The code point that starts at bytes[at], with *length set to its length
// in bytes; -1 for a byte that starts no well-formed UTF-8 sequence (an
// overlong form, a surrogate and anything past U+10FFFF are ill-formed).
inline std::int32_t Utf8CodePointAt(std::string_view bytes, std::size_t at,
                                    std::size_t* length) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  const unsigned char lead = byte(at);
  std::size_t count = 0;
  std::int32_t point = 0;
  std::int32_t least = 0;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, point = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, point = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (bytes.size() - at < count) {
    return -1;
  }
  for (std::size_t i = 1; i < count; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return -1;
    }
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  if (point < least || point > 0x10FFFF ||
      (point >= 0xD800 && point <= 0xDFFF)) {
    return -1;
  }
  *length = count;
  return point;
}

inline bool ShowsAsUtf8(std::string_view bytes) {
  bool beyondAscii = false;
  std::size_t length = 0;
  for (std::size_t at = 0; at < bytes.size(); at += length) {
    if (Utf8CodePointAt(bytes, at, &length) < 0) {
      return false;
    }
    beyondAscii = beyondAscii || length > 1;
  }
  return beyondAscii;
}

// Whether a code point is a letter of a right-to-left script (Hebrew,
// Arabic, Syriac, Thaana, N'Ko and their presentation forms).
inline bool IsRightToLeftLetter(std::int32_t c) {
  return (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
         (c >= 0x066E && c <= 0x06D3) || (c >= 0x06FA && c <= 0x07FF) ||
         (c >= 0x0860 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFC);
}

// Whether a code point reads left to right whatever stands around it: the
// letters of the other scripts. Digits, blanks, punctuation and symbols
// take their direction from their neighbours.
inline bool IsLeftToRightLetter(std::int32_t c) {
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
  std::size_t length = 0;
  for (std::size_t at = 0; at < bytes.size(); at += length) {
    const std::int32_t c = Utf8CodePointAt(bytes, at, &length);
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
