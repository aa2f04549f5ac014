#include "check/version_trust.h"

#include "check/download_address.h"
#include "check/signed_version_file.h"
#include "check/version_signature.h"
#include "data/versions.h"

std::string WhyVersionFileRefused(std::string_view keyLine,
                                  std::string_view url,
                                  std::span<const std::string, 4> lines,
                                  std::int64_t utcSeconds) {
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
      return WhySignedFileRefused(keys, url, lines, utcSeconds);
    case KeyLine::kMalformed:
      // A key line that cannot be read refuses the file; it does not fall back to the rule for
      // unsigned files.
      break;
  }
  return "the key line holds no key";
}
