// What the checker would make of a version file signed for a key, and of a
// change log that line 2 pins, by the checker's own functions.
#pragma once

#include <array>
#include <string>

#include "check/version_signature.h"

struct Verdict {
  std::string refusal;  // why the checker would refuse; empty: it accepts
  std::string note;     // something the publisher should know either way
};

// lines are a version file's first lines as the reading rule stores them
// (at least 3); changeLogPath is empty when no change log is given.
Verdict VerifyVersionLines(const PublicKeyBytes& key,
                           const std::array<std::string, 4>& lines, int count,
                           const std::string& changeLogPath);
