#include "check/waits.h"

#include "platform/platform.h"

std::int64_t WaitDeadline() {
  return platform::MonotonicSeconds() + kWaitSeconds;
}
