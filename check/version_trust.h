// Whether a remote version file may be acted on: the one rule that the
// check and the publisher's quorvel-sign verify both apply.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Why the remote version file whose lines 0 to 3 are lines (as the reading
// rule stores them; a line the file lacks is empty), fetched from url
// (localversion.txt line 2 as stored), may not be acted on at utcSeconds by a
// checker whose localversion.txt holds keyLine as its line 3: empty when it
// may. Line 0 must be a valid version number. Without a key, line 1 must be
// a plain web address (IsSafeWebAddress); with one to four keys, the file
// must pass WhySignedFileRefused (line 3 signs it by one of them, in either
// form, not expired, with a well-formed pin if line 1 has one). The reasons
// count lines from 1, as the publisher's guide does.
std::string WhyVersionFileRefused(std::string_view keyLine,
                                  std::string_view url,
                                  std::span<const std::string, 4> lines,
                                  std::int64_t utcSeconds);
