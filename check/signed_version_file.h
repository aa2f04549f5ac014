// What a checker with keys takes from a remote version file: a signature
// by one of them over lines 0 to 2 (bound to the file's address and a last day
// when it expires), not yet expired, and a download address whose pin, if
// it has one, is of the one exact form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "check/version_signature.h"

// Why the version file whose first lines are lines (as the reading rule
// stores them; a missing line is empty), fetched from url (localversion.txt
// line 2 as stored), is refused at utcSeconds by a checker holding keys.
// Empty when it is taken. Lines are counted from 1 in the reasons, as the
// publisher's guide counts them.
std::string WhySignedFileRefused(const PublicKeys& keys, std::string_view url,
                                 std::span<const std::string, 4> lines,
                                 std::int64_t utcSeconds);
