#include "check/signed_version_file.h"

#include "check/installer_pin.h"
#include "check/signature_line.h"

std::string WhySignedFileRefused(const PublicKeys& keys, std::string_view url,
                                 std::span<const std::string, 4> lines,
                                 std::int64_t utcSeconds) {
  if (lines[3].empty()) {
    return "the file has no line 4: it is not signed";
  }
  const SignatureLineParts parts = SplitSignatureLine(lines[3]);
  if (!parts.wellFormed) {
    return "line 4 holds more than a signature, one blank and "
           "until=YYYY-MM-DD with a real date";
  }
  if (parts.untilDate.empty()) {
    if (!SignatureValid(parts.signature,
                        SignedMessage(lines[0], lines[1], lines[2]), keys)) {
      return "line 4 is no signature of lines 1 to 3 by a key of the key "
             "line";
    }
  } else if (!SignatureValid(parts.signature,
                             BoundSignedMessage(url, lines[0], lines[1],
                                                lines[2], parts.untilDate),
                             keys)) {
    return "line 4 is no signature of lines 1 to 3 for this address until " +
           std::string(parts.untilDate) + " by a key of the key line";
  }
  if (!parts.untilDate.empty() &&
      SignatureExpired(parts.untilDay, utcSeconds)) {
    return "signature expired on " + std::string(parts.untilDate);
  }
  InstallerPin pin;
  if (ReadInstallerPin(lines[1], pin) == PinRead::kMalformed) {
    return "line 2's pin is not exactly #sha256=, 64 hex digits, &size= and "
           "a byte count from 1 to 2^40, on an http or https address";
  }
  return {};
}
