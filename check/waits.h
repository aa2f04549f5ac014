// The waits of a download.
#pragma once

#include <cstdint>

// Every wait of a download: connecting, the handshake with the head, sending
// the request, each body read.
inline constexpr int kWaitSeconds = 10;

// A deadline kWaitSeconds whole seconds of the monotonic clock from now.
std::int64_t WaitDeadline();
