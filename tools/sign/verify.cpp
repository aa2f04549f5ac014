/*
 * Predicts whether the checker would accept a signed version file, using the checker's own
 * functions, and says why. VerifyVersionLines first demands a --url when the signature carries an
 * until date, then lets WhyVersionFileRefused judge the signature. Only after that passes does it
 * test the installer pin in lines[1] and the change-log hash pin in lines[2] against whatever was
 * supplied. The first failure becomes the refusal and ends the check. Notes gather what went
 * unchecked, and the expiry text is filled in whether or not the file is refused.
 */
#include "tools/sign/verify.h"

#include <sodium.h>

#include "check/check_report.h"
#include "check/installer_pin.h"
#include "check/signature_line.h"
#include "check/version_signature.h"
#include "check/version_trust.h"

namespace {

std::string ExpiryText(const SignatureLineParts& parts,
                       std::int64_t utcSeconds) {
  if (parts.untilDate.empty()) {
    return "the signature never expires and names no address; sign with "
           "--url and --days so that an old file cannot be replayed";
  }
  const std::string date(parts.untilDate);
  // Days left are counted in whole UTC days: untilDay 100 with today at day 97 gives 3, and any
  // day after 100 gives a negative number, which reads as expired.
  const std::int64_t daysLeft = parts.untilDay - DayOfUtcSeconds(utcSeconds);
  if (daysLeft < 0) {
    return "the signature expired on " + date;
  }
  return "the signature holds until the end of " + date + " (UTC), " +
         std::to_string(daysLeft) + " day(s) after today; re-sign before then";
}

// Why the installer is not the one line 1 pins; empty when it is.
std::string InstallerRefusal(const InstallerPin& pin,
                             const InstallerFacts& facts) {
  // Sizes are compared first, so a wrong size is reported with both numbers before any hash
  // comparison.
  if (facts.size != pin.size) {
    return "the installer has " + std::to_string(facts.size) +
           " bytes, line 2 pins " + std::to_string(pin.size);
  }
  if (sodium_memcmp(facts.hash.data(), pin.hash.data(), pin.hash.size()) != 0) {
    return "the installer's SHA-256 differs from the one line 2 pins";
  }
  return {};
}

}  // namespace

Verdict VerifyVersionLines(std::string_view keyLine,
                           const std::array<std::string, 4>& lines, int count,
                           const VerifyInputs& inputs) {
  Verdict verdict;
  // Split before count is checked, so lines[3] may be an unfilled slot; the count >= 4 tests below
  // keep such a split from being used.
  const SignatureLineParts parts = SplitSignatureLine(lines[3]);
  // A bound signature covers the file's own address, so without --url it is refused up front with
  // a request for that address.
  if (count >= 4 && parts.wellFormed && !parts.untilDate.empty() &&
      inputs.url.empty()) {
    verdict.refusal =
        "line 4 signs the file for its own address until " +
        std::string(parts.untilDate) +
        "; give that address, as localversion.txt holds it, with --url";
    return verdict;
  }
  verdict.refusal =
      WhyVersionFileRefused(keyLine, inputs.url, lines, inputs.utcSeconds);
  // Computed before the refusal check, so the publisher learns when the signature ends even when
  // the file is refused.
  if (parts.wellFormed && count >= 4) {
    verdict.expiry = ExpiryText(parts, inputs.utcSeconds);
  }
  if (!verdict.refusal.empty()) {
    return verdict;
  }

  InstallerPin pin;
  // Only a fully pinned read is checked; any other result of ReadInstallerPin falls through to the
  // else branch.
  if (ReadInstallerPin(lines[1], pin) == PinRead::kPinned) {
    // A missing installer only adds a note; a supplied one that differs sets the refusal and
    // returns.
    if (!inputs.installer) {
      verdict.notes.push_back(
          "line 2 pins the installer; give it with --installer to check it "
          "too");
    } else if (verdict.refusal = InstallerRefusal(pin, *inputs.installer);
               !verdict.refusal.empty()) {
      return verdict;
    }
  } else if (inputs.installer) {
    verdict.notes.push_back(
        "line 2 pins no installer: the installer was not checked");
  }

  Sha256 changeLogPin;
  // A malformed pin is refused outright, a pinned hash is checked, and no pin falls through to the
  // notes below.
  switch (ReadHashPin(lines[2], changeLogPin)) {
    case HashPin::kMalformed:
      verdict.refusal =
          "line 3's #sha256= is not followed by exactly 64 hex digits "
          "up to its end: every change log would be refused";
      return verdict;
    case HashPin::kPinned:
      if (!inputs.changeLog) {
        verdict.notes.push_back(
            "line 3 pins the change log's SHA-256; give the change log to "
            "check it too");
      } else if (!BytesHaveSha256(*inputs.changeLog, changeLogPin)) {
        verdict.refusal =
            "the change log's SHA-256 differs from the one line 3 pins";
      }
      // Returns in both outcomes, match or not, so the notes for an unpinned change log further
      // down are never added here.
      return verdict;
    case HashPin::kNone:
      break;
  }
  if (inputs.changeLog) {
    verdict.notes.push_back(
        lines[2] == kNoChangeLog
            ? "line 3 is NONE: the change log was not checked"
            : "line 3 pins no hash: the checker takes any change log");
  }
  return verdict;
}
