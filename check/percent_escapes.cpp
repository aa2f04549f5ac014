/*
 * Decodes and checks percent escapes in one pass each, both relying on EscapeAt to tell whether a
 * "%" begins two hex digits.
 */
#include "check/percent_escapes.h"

#include <cstddef>

#include "platform/letter_case.h"

namespace {

bool EscapeAt(std::string_view text, std::size_t at) {
  // The bound keeps both digit reads inside the text, so a "%4" at the very end is no escape.
  return text[at] == '%' && at + 2 < text.size() &&
         HexDigitValue(text[at + 1]) >= 0 && HexDigitValue(text[at + 2]) >= 0;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (EscapeAt(text, i)) {
      decoded += static_cast<char>(HexDigitValue(text[i + 1]) * 16 +
                                   HexDigitValue(text[i + 2]));
      // Skips the two digits, so "a%41b" decodes to "aAb".
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool EscapesWellFormed(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && !EscapeAt(text, i)) {
      return false;
    }
  }
  return true;
}
