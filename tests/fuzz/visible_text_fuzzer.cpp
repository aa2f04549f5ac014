// The visible-text filter over any bytes: what it keeps of UTF-8 is UTF-8
// again, holds only characters that show, keeps their order, and is kept
// whole by a second pass. Anything that is not UTF-8 gives nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/visible_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const platform::Lines lines =
      data[0] % 2 ? platform::Lines::kSeveral : platform::Lines::kOne;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string shown = platform::VisibleUtf8(bytes, lines);
  if (!platform::IsUtf8(bytes)) {
    FUZZ_REQUIRE(shown.empty());
    return 0;
  }
  FUZZ_REQUIRE(platform::IsUtf8(shown));
  FUZZ_REQUIRE(platform::VisibleUtf8(shown, lines) == shown);
  // The characters kept are those of the text that show, in order.
  std::string expected;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<char32_t> c = platform::NextUtf8(bytes, at);
    FUZZ_REQUIRE(c.has_value());
    if (platform::IsShown(*c, lines)) platform::AppendUtf8(expected, *c);
  }
  FUZZ_REQUIRE(shown == expected);
  return 0;
}
