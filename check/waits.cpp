/*
 * Adds kWaitSeconds to the current monotonic time to give one wait's deadline.
 */
#include "check/waits.h"

std::int64_t WaitDeadline() {
  return platform::MonotonicSeconds() + kWaitSeconds;
}
