#include "check/installer_pin.h"

#include "check/url_parts.h"
#include "platform/letter_case.h"

namespace {

constexpr std::size_t kHashHexDigits = 64;
// 2^40 has 13 decimal digits; a longer count is out of range.
constexpr std::size_t kMostSizeDigits = 13;

// A decimal count from 1 to kMostPinnedBytes, written without sign, blanks
// or leading zeros; -1 for any other text.
std::int64_t ReadByteCount(std::string_view digits) {
  if (digits.empty() || digits.size() > kMostSizeDigits || digits[0] == '0') {
    return -1;
  }
  std::int64_t count = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return -1;
    }
    count = count * 10 + (c - '0');
  }
  return count <= kMostPinnedBytes ? count : -1;
}

// An address the download can fetch: printable ASCII without blanks,
// "http://" or "https://" and a host.
bool FetchableWebAddress(std::string_view address) {
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) {
      return false;
    }
  }
  UrlParts parts;
  return !WebScheme(address).empty() && SplitUrl(address, parts);
}

}  // namespace

PinRead ReadInstallerPin(std::string_view address, InstallerPin& pin) {
  const std::size_t hashMark = address.find('#');
  if (hashMark == std::string_view::npos) {
    return PinRead::kNone;
  }
  const std::string_view fragment = address.substr(hashMark + 1);
  if (!StartsWithIgnoringCase(fragment, kPinFragmentStart)) {
    return PinRead::kNone;
  }
  const std::string_view rest = fragment.substr(kPinFragmentStart.size());
  const std::string_view bare = address.substr(0, hashMark);
  if (!fragment.starts_with(kPinFragmentStart) ||
      rest.size() < kHashHexDigits ||
      !rest.substr(kHashHexDigits).starts_with(kPinSizeField) ||
      !ReadSha256Hex(rest.substr(0, kHashHexDigits), pin.hash) ||
      !FetchableWebAddress(bare)) {
    return PinRead::kMalformed;
  }
  pin.size = ReadByteCount(rest.substr(kHashHexDigits + kPinSizeField.size()));
  if (pin.size < 0) {
    return PinRead::kMalformed;
  }
  pin.address = bare;
  return PinRead::kPinned;
}
