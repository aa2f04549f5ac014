// What the download button may do with an address from the network.
#pragma once

#include <string_view>

// The longest download address opened without a signature.
inline constexpr std::size_t kMostWebAddressBytes = 2048;

// Whether address may be opened without a signature: "http://" or
// "https://" (scheme in any letter case) and something after it, printable
// ASCII without blanks or double quotes, at most kMostWebAddressBytes. Such
// an address goes to the browser and is never started as a program.
bool IsSafeWebAddress(std::string_view address);
