#include "check/version_trust.h"

#include "check/download_address.h"
#include "check/version_signature.h"
#include "data/versions.h"

std::string WhyVersionFileRefused(std::string_view keyLine,
                                  std::span<const std::string, 4> lines) {
  if (!IsValidVersion(lines[0])) {
    return "line 1 is no version number from 1 to 999";
  }
  PublicKeys keys;
  switch (ReadPublicKeys(keyLine, keys)) {
    case KeyLine::kNone:
      if (!IsSafeWebAddress(lines[1])) {
        return "line 2 is no plain web address, and only a signed file may "
               "name anything else";
      }
      return {};
    case KeyLine::kKey:
      if (lines[3].empty()) {
        return "the file has no line 4: it is not signed";
      }
      if (!SignatureValid(lines[3], SignedMessage(lines[0], lines[1], lines[2]),
                          keys)) {
        return "line 4 is no signature of lines 1 to 3 by a key of the key "
               "line";
      }
      return {};
    case KeyLine::kMalformed:
      break;
  }
  return "the key line holds no key";
}
