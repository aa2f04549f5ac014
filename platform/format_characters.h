// The characters of the Unicode general category Cf (format), Unicode 15.0,
// as ranges generated from its UnicodeData.txt. Every toolkit's filter for
// network text asks this table, so that no backend depends on its own
// toolkit's idea of Unicode.
#pragma once

#include <iterator>

namespace platform {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

inline constexpr CodePointRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero-width space to right-to-left mark
    {0x202A, 0x202E},    // embeddings, overrides and their pop
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206F},    // isolates, deprecated shaping controls
    {0xFEFF, 0xFEFF},    // zero-width no-break space
    {0xFFF9, 0xFFFB},    // interlinear annotation controls
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0001, 0xE0001},  // language tag
    {0xE0020, 0xE007F},  // tag characters
};

inline bool InRanges(char32_t c, const CodePointRange* ranges,
                     const CodePointRange* end) {
  for (; ranges != end; ++ranges) {
    if (c < ranges->first) return false;  // the ranges are in order
    if (c <= ranges->last) return true;
  }
  return false;
}

inline bool IsFormatCharacter(char32_t c) {
  return InRanges(c, std::begin(kFormatCharacters),
                  std::end(kFormatCharacters));
}

}  // namespace platform
