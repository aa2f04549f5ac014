// What the checker would make of a version file signed for a key, and of a
// change log that line 2 pins, by the checker's own functions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct Verdict {
  std::string refusal;  // why the checker would refuse; empty: it accepts
  std::string note;     // something the publisher should know either way
};

// lines are a version file's first lines as the reading rule stores them
// (at least 3); changeLog holds the change log's bytes when one is given.
Verdict VerifyVersionLines(std::string_view keyLine,
                           const std::array<std::string, 4>& lines,
                           const std::optional<std::string>& changeLog);
