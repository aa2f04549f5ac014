// The waits of a download, and the deadlines of one fetch built on them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"

// Every wait of a download: connecting, the handshake with the head, sending
// the request, each body read.
inline constexpr int kWaitSeconds = 10;

// A deadline kWaitSeconds whole seconds of the monotonic clock from now.
std::int64_t WaitDeadline();

// The deadlines of one fetch: each wait has its own kWaitSeconds (a wait
// for body bytes, bodySilence seconds), but none reaches past the end of the
// whole fetch.
struct Deadlines {
  std::int64_t whole;
  std::int64_t bodySilence = kWaitSeconds;
  std::int64_t Wait() const { return std::min(WaitDeadline(), whole); }
  std::int64_t BodyWait() const {
    return std::min(platform::MonotonicSeconds() + bodySilence, whole);
  }
  bool WholePassed() const { return platform::MonotonicSeconds() >= whole; }
};
