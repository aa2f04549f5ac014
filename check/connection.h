// The waits of a download, and sending its request over a connection.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// Every wait of a download: connecting, the handshake with the head, sending
// the request, each body read.
inline constexpr int kWaitSeconds = 10;

// A deadline kWaitSeconds whole seconds of the monotonic clock from now.
std::int64_t WaitDeadline();

// Sends all of request; a failed try is repeated after a short pause. False
// when it has not all gone out by deadline.
bool SendRequest(platform::Connection* connection, std::string_view request,
                 std::int64_t deadline);
