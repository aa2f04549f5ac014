// The signature line and its last day over any text: a well-formed line is
// the signature alone or the signature, one blank and "until=" with a date
// that writes back to the same ten characters; a line with a blank is never
// taken as a signature alone.
#include <cstdint>
#include <string>

#include "check/signature_line.h"
#include "check/version_signature.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const SignatureLineParts parts = SplitSignatureLine(input);
  if (!parts.wellFormed) {
    FUZZ_REQUIRE(input.find(' ') != std::string::npos);
    return 0;
  }
  FUZZ_REQUIRE(parts.signature.find(' ') == std::string_view::npos);
  if (parts.untilDate.empty()) {
    FUZZ_REQUIRE(parts.signature == input);
    return 0;
  }
  FUZZ_REQUIRE(std::string(parts.signature) + " " + std::string(kUntilField) +
                   std::string(parts.untilDate) ==
               input);
  FUZZ_REQUIRE(CalendarDateText(parts.untilDay) == parts.untilDate);
  // The next day is later, and the day before earlier, in text as in number.
  FUZZ_REQUIRE(CalendarDateText(parts.untilDay + 1).empty() ||
               CalendarDateText(parts.untilDay + 1) > parts.untilDate);
  FUZZ_REQUIRE(CalendarDateText(parts.untilDay - 1).empty() ||
               CalendarDateText(parts.untilDay - 1) < parts.untilDate);
  return 0;
}
