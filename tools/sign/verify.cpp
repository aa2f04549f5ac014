#include "tools/sign/verify.h"

#include "check/check_report.h"
#include "check/version_signature.h"
#include "check/version_trust.h"

Verdict VerifyVersionLines(std::string_view keyLine,
                           const std::array<std::string, 4>& lines,
                           const std::optional<std::string>& changeLog) {
  if (std::string refusal = WhyVersionFileRefused(keyLine, lines);
      !refusal.empty()) {
    return {std::move(refusal), {}};
  }
  Sha256 pin;
  switch (ReadHashPin(lines[2], pin)) {
    case HashPin::kMalformed:
      return {
          "line 3's #sha256= is not followed by exactly 64 hex digits "
          "up to its end: every change log would be refused",
          {}};
    case HashPin::kPinned:
      if (!changeLog) {
        return {{},
                "line 3 pins the change log's SHA-256; give the change log "
                "to check it too"};
      }
      if (!BytesHaveSha256(*changeLog, pin)) {
        return {"the change log's SHA-256 differs from the one line 3 pins",
                {}};
      }
      return {};
    case HashPin::kNone:
      break;
  }
  if (changeLog) {
    return {{},
            lines[2] == kNoChangeLog
                ? "line 3 is NONE: the change log was not checked"
                : "line 3 pins no hash: the checker takes any change log"};
  }
  return {};
}
