#include "tools/sign/verify.h"

#include "check/check_report.h"
#include "data/versions.h"

Verdict VerifyVersionLines(const PublicKeyBytes& key,
                           const std::array<std::string, 4>& lines, int count,
                           const std::string& changeLogPath) {
  if (!IsValidVersion(lines[0])) {
    return {"line 1 is no version number from 1 to 999", {}};
  }
  if (count < 4 ||
      !SignatureValid(lines[3], SignedMessage(lines[0], lines[1], lines[2]),
                      key)) {
    return {count < 4 ? "the file has no line 4: it is not signed"
                      : "line 4 is no signature of lines 1 to 3 by this key",
            {}};
  }
  Sha256 pin;
  switch (ReadHashPin(lines[2], pin)) {
    case HashPin::kMalformed:
      return {
          "line 3's #sha256= is not followed by exactly 64 hex digits "
          "up to its end: every change log would be refused",
          {}};
    case HashPin::kPinned:
      if (changeLogPath.empty()) {
        return {{},
                "line 3 pins the change log's SHA-256; give the change log "
                "to check it too"};
      }
      if (!FileHasSha256(changeLogPath, pin)) {
        return {"the change log's SHA-256 differs from the one line 3 pins",
                {}};
      }
      return {};
    case HashPin::kNone:
      break;
  }
  if (!changeLogPath.empty()) {
    return {{},
            lines[2] == kNoChangeLog
                ? "line 3 is NONE: the change log was not checked"
                : "line 3 pins no hash: the checker takes any change log"};
  }
  return {};
}
