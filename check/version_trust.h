// Whether a remote version file may be acted on: the one rule that the
// check and the publisher's quorvel-sign verify both apply.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Why the remote version file whose lines 0 to 3 are lines (as the reading
// rule stores them; a line the file lacks is empty) may not be acted on by a
// checker whose localversion.txt holds keyLine as its line 3: empty when it
// may. Line 0 must be a valid version number. Without a key, line 1 must be
// a plain web address (IsSafeWebAddress); with keys, line 3 must sign lines
// 0 to 2 by one of them. The reasons count lines from 1, as the publisher's
// guide does.
std::string WhyVersionFileRefused(std::string_view keyLine,
                                  std::span<const std::string, 4> lines);
