/*
 * Sets each download wait's deadline on the monotonic clock, and sends a request in pieces until
 * all of it has gone or that deadline passes.
 */
#include "check/connection.h"

namespace {

constexpr int kSendRetryPauseMilliseconds = 50;

}  // namespace

std::int64_t WaitDeadline() {
  return platform::MonotonicSeconds() + kWaitSeconds;
}

bool SendRequest(platform::Connection* connection, std::string_view request,
                 std::int64_t deadline) {
  while (!request.empty()) {
    const long sent =
        platform::SendSomeBytes(connection, request.data(), request.size());
    if (sent > 0) {
      request.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    // Checked only after a send that moved nothing, so a send that keeps making progress is never
    // cut off by the deadline.
    if (platform::MonotonicSeconds() >= deadline) {
      return false;
    }
    platform::SleepMilliseconds(kSendRetryPauseMilliseconds);
  }
  return true;
}
