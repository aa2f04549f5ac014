// What the download button may do with an address from the network.
#pragma once

#include <string_view>

// The longest download address opened without a signature.
inline constexpr std::size_t kMostWebAddressBytes = 2048;

// Whether address may be opened without a signature: "http://" or
// "https://" (scheme in any letter case) and something after it, printable
// ASCII without blanks, double quotes or backslashes, at most
// kMostWebAddressBytes, every "%" followed by two hex digits, and no piece
// between "/", "?" and "#" that is dots alone, escaped or not ("..",
// "%2e", "%2E.", and "..%2F" or "%5C.." with an escaped slash). Such an
// address goes only to the system's http or https handler, never to a call
// that resolves file names, and is never started as a program.
bool IsSafeWebAddress(std::string_view address);
