// Text from the network as a window may show it: every character that would
// change how the rest reads without showing itself is dropped. A
// right-to-left override makes "invoice_<RLO>fdp.exe" look like
// "invoice_exe.pdf"; a line separator starts a line in a one-line control; a
// soft hyphen, a tag or a Hangul filler hides letters between letters that
// seem to touch. Pure and the same for every toolkit: a backend converts its
// text to code points by its own rule and asks IsShown of each.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format_characters.h"

namespace platform {

// Whether the control that shows a text breaks it into lines at a line feed.
enum class Lines { kOne, kSeveral };

// Hidden characters outside the format category: Unicode's
// Default_Ignorable_Code_Point less the format characters (joiners, fillers,
// variation selectors, and the ranges Unicode keeps for more of them), and
// the line and paragraph separators, which break a one-line control.
inline constexpr CodePointRange kHiddenCharacters[] = {
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian free variation selectors
    {0x2028, 0x2029},    // line and paragraph separators
    {0x2065, 0x2065},    // reserved
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFF8},    // reserved
    {0xE0000, 0xE0FFF},  // tags, variation selectors supplement, reserved
};

// Judged on the character itself, after any conversion: Windows-1252's 0x80
// is "€" and shows, its undefined 0x81 is the C1 control U+0081 and does not.
// A tab shows as a gap; a line feed only where the control shows lines.
inline bool IsShown(char32_t c, Lines lines) {
  if (c == '\n') return lines == Lines::kSeveral;
  if (c == '\t') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return !IsFormatCharacter(c) && !InRanges(c, std::begin(kHiddenCharacters),
                                            std::end(kHiddenCharacters));
}

// The code point whose UTF-8 starts at bytes[at], moving at past it; nothing
// for a sequence RFC 3629 forbids (overlong, a surrogate, above U+10FFFF,
// cut short). NUL is a character here like any other C0 control.
inline std::optional<char32_t> NextUtf8(std::string_view bytes,
                                        std::size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() - at <= static_cast<std::size_t>(more)) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return std::nullopt;
  }
  at += static_cast<std::size_t>(more) + 1;
  return c;
}

inline bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (!NextUtf8(bytes, at)) return false;
  }
  return true;
}

inline void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
    return;
  }
  char encoded[4];
  int length = 0;
  if (c < 0x800) {
    encoded[length++] = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    encoded[length++] = static_cast<char>(0xE0 | (c >> 12));
    encoded[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    encoded[length++] = static_cast<char>(0xF0 | (c >> 18));
    encoded[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    encoded[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  encoded[length++] = static_cast<char>(0x80 | (c & 0x3F));
  text.append(encoded, static_cast<std::size_t>(length));
}

// Valid UTF-8 (IsUtf8) with every character that is not shown dropped;
// anything else gives an empty text.
inline std::string VisibleUtf8(std::string_view utf8, Lines lines) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> c = NextUtf8(utf8, at);
    if (!c) return {};
    if (IsShown(*c, lines)) text.append(utf8.substr(start, at - start));
  }
  return text;
}

}  // namespace platform
