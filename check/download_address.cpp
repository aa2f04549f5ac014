#include "check/download_address.h"

#include "platform/letter_case.h"

bool IsSafeWebAddress(std::string_view address) {
  if (address.size() > kMostWebAddressBytes) {
    return false;
  }
  std::size_t schemeLength = 0;
  if (StartsWithIgnoringCase(address, "http://")) {
    schemeLength = 7;
  } else if (StartsWithIgnoringCase(address, "https://")) {
    schemeLength = 8;
  } else {
    return false;
  }
  if (address.size() == schemeLength) {
    return false;
  }
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks and quotes would let the text break out of a quoted command.
    if (byte <= 0x20 || byte >= 0x7F || c == '"') {
      return false;
    }
  }
  return true;
}
