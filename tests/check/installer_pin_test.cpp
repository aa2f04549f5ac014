// The installer pin of a signed download address: exactly one form is a
// pin, a near miss is refused, and everything else is no pin at all.
#include <gtest/gtest.h>

#include <string>

#include "check/installer_pin.h"

namespace {

const std::string kHex =
    "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
const std::string kPinned = "https://example.com/editor-1.02-setup.exe";

TEST(InstallerPin, ReadsTheHashTheSizeAndTheBareAddress) {
  InstallerPin pin;
  ASSERT_EQ(
      ReadInstallerPin(kPinned + "#sha256=" + kHex + "&size=1048576", pin),
      PinRead::kPinned);
  EXPECT_EQ(pin.address, kPinned);
  EXPECT_EQ(pin.size, 1048576);
  EXPECT_EQ(pin.hash[0], 0x00);
  EXPECT_EQ(pin.hash[1], 0x11);
  EXPECT_EQ(pin.hash[15], 0xff);
  EXPECT_EQ(pin.hash[31], 0xff);  // upper-case digits read the same

  ASSERT_EQ(
      ReadInstallerPin(
          "HTTP://h:8080/a?b=c#sha256=" + kHex + "&size=1099511627776", pin),
      PinRead::kPinned);
  EXPECT_EQ(pin.address, "HTTP://h:8080/a?b=c");
  EXPECT_EQ(pin.size, std::int64_t{1} << 40);
}

TEST(InstallerPin, EveryOtherFormIsRefusedOrNoPin) {
  const std::string pin = "#sha256=" + kHex + "&size=";
  const struct {
    std::string address;
    PinRead read;
  } cases[] = {
      {kPinned + pin + "1", PinRead::kPinned},
      {"http://h/" + pin + "99", PinRead::kPinned},
      // No pin: today's rule for the address as it stands.
      {kPinned, PinRead::kNone},
      {kPinned + "#", PinRead::kNone},
      {kPinned + "#top", PinRead::kNone},
      {kPinned + "#x&sha256=" + kHex + "&size=1", PinRead::kNone},
      {kPinned + "#sha256", PinRead::kNone},
      {"\"C:\\Program Files\\Editor\\update.exe\" /quiet", PinRead::kNone},
      // A fragment that begins as a pin must be one.
      {kPinned + "#sha256=", PinRead::kMalformed},
      {kPinned + "#sha256=" + kHex, PinRead::kMalformed},
      {kPinned + "#sha256=" + kHex + "&size", PinRead::kMalformed},
      {kPinned + pin, PinRead::kMalformed},
      {kPinned + pin + "0", PinRead::kMalformed},
      {kPinned + pin + "01", PinRead::kMalformed},
      {kPinned + pin + "-1", PinRead::kMalformed},
      {kPinned + pin + "+1", PinRead::kMalformed},
      {kPinned + pin + " 1", PinRead::kMalformed},
      {kPinned + pin + "1 ", PinRead::kMalformed},
      {kPinned + pin + "1x", PinRead::kMalformed},
      {kPinned + pin + "1&x=2", PinRead::kMalformed},
      {kPinned + pin + "1#", PinRead::kMalformed},
      {kPinned + pin + "1099511627777", PinRead::kMalformed},
      {kPinned + pin + "99999999999999999999", PinRead::kMalformed},
      {kPinned + "#sha256=" + kHex.substr(1) + "&size=1", PinRead::kMalformed},
      {kPinned + "#sha256=" + kHex + "0&size=1", PinRead::kMalformed},
      {kPinned + "#sha256=g" + kHex.substr(1) + "&size=1", PinRead::kMalformed},
      {kPinned + "#size=1&sha256=" + kHex, PinRead::kNone},
      {kPinned + "#sha256=" + kHex + "&SIZE=1", PinRead::kMalformed},
      // A mistyped prefix is a pin gone wrong, never an unpinned address.
      {kPinned + "#SHA256=" + kHex + "&size=1", PinRead::kMalformed},
      {kPinned + "#Sha256=" + kHex + "&size=1", PinRead::kMalformed},
      // A pin on something the download cannot fetch.
      {"C:\\setup.exe" + pin + "1", PinRead::kMalformed},
      {"ftp://h/setup.exe" + pin + "1", PinRead::kMalformed},
      {"https://" + pin + "1", PinRead::kMalformed},
      {" https://h/setup.exe" + pin + "1", PinRead::kMalformed},
      {"https://h/a b.exe" + pin + "1", PinRead::kMalformed},
      {"https://h/\x80.exe" + pin + "1", PinRead::kMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    InstallerPin read;
    EXPECT_EQ(ReadInstallerPin(c.address, read), c.read);
  }
}

}  // namespace
