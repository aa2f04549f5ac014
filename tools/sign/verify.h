// What the checker would make of a version file signed for a key, of a
// change log that line 2 pins and of an installer that line 1 pins, by the
// checker's own functions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sign/version_file.h"

struct Verdict {
  std::string refusal;  // why the checker would refuse; empty: it accepts
  std::vector<std::string> notes;  // what the publisher should know either way
  std::string expiry;              // when the signature ends, said either way
};

struct VerifyInputs {
  std::optional<std::string> changeLog;     // its bytes, if one is given
  std::optional<InstallerFacts> installer;  // the installer given, if any
  std::string url;  // the file's own address, as localversion.txt has it
  std::int64_t utcSeconds = 0;  // when the check is supposed to run
};

// lines are a version file's first lines as the reading rule stores them
// (at least 3); keyLine is the checker's localversion.txt line 4.
Verdict VerifyVersionLines(std::string_view keyLine,
                           const std::array<std::string, 4>& lines, int count,
                           const VerifyInputs& inputs);
