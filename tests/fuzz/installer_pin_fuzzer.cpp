// The installer pin over any text: a pin is the text before the first "#"
// (a fetchable web address) and a fragment that writes the hash and size
// back exactly; a text whose fragment does not begin with "sha256=" in any
// letter case is never one, nor refused.
#include <cstdint>
#include <string>

#include "check/installer_pin.h"
#include "platform/letter_case.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  InstallerPin pin;
  const PinRead read = ReadInstallerPin(input, pin);
  const std::size_t hashMark = input.find('#');
  const bool pinLike =
      hashMark != std::string::npos &&
      StartsWithIgnoringCase(std::string_view(input).substr(hashMark + 1),
                             kPinFragmentStart);
  FUZZ_REQUIRE((read == PinRead::kNone) == !pinLike);
  if (read != PinRead::kPinned) {
    return 0;
  }
  FUZZ_REQUIRE(pin.size >= 1 && pin.size <= kMostPinnedBytes);
  FUZZ_REQUIRE(!WebScheme(pin.address).empty());
  FUZZ_REQUIRE(pin.address.find('#') == std::string::npos);
  FUZZ_REQUIRE(input.starts_with(pin.address));
  // The text is the address, "#sha256=", the hash's digits, "&size=" and
  // the count written plainly.
  const std::string_view fragment =
      std::string_view(input).substr(pin.address.size());
  const std::string_view digits = fragment.substr(1 + kPinFragmentStart.size());
  Sha256 hash;
  FUZZ_REQUIRE(fragment.starts_with("#" + std::string(kPinFragmentStart)));
  FUZZ_REQUIRE(ReadSha256Hex(digits.substr(0, 64), hash) && hash == pin.hash);
  FUZZ_REQUIRE(digits.substr(64) ==
               std::string(kPinSizeField) + std::to_string(pin.size));
  return 0;
}
