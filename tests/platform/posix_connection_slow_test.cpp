// A connection that nothing answers waits out its deadline, no longer.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/platform.h"
#include "platform/socket_operations.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/test_environment.h"

namespace {

// A deadline 10 whole seconds of the clock away is 9 to 10 seconds away.
constexpr double kShortestWait = 8.9;
constexpr double kLongestWait = 11.0;

// Both listeners drop SYNs, so neither attempt ever connects or fails and only the deadline can
// end the race.
TEST(PosixConnectionSlow, NothingAnsweringEndsAtTheDeadline) {
  test_listener::DeadListener dead6(AF_INET6);
  test_listener::DeadListener dead4(AF_INET);
  ASSERT_TRUE(dead6.Ok() && dead4.Ok()) << "no listener here drops SYNs";
  // The IPv6 address comes first; with it silent, the IPv4 attempt begins 250 ms later and stays
  // silent too.
  std::vector<platform::SocketAddress> addresses(2);
  addresses[0].storage = dead6.Address();
  addresses[0].length = static_cast<socklen_t>(dead6.AddressLength());
  addresses[1].storage = dead4.Address();
  addresses[1].length = static_cast<socklen_t>(dead4.AddressLength());

  const auto start = std::chrono::steady_clock::now();
  // Starting at kNone shows that the call itself set the reason to kTimedOut.
  platform::ConnectFailure why = platform::ConnectFailure::kNone;
  EXPECT_EQ(platform::ConnectToAnyAddress(
                addresses, platform::MonotonicSeconds() + 10, &why),
            nullptr);
  EXPECT_EQ(why, platform::ConnectFailure::kTimedOut);
  // Measured on steady_clock, not on the whole-second clock the deadline is counted in.
  const double seconds = test_server::SecondsSince(start);
  EXPECT_GE(seconds, kShortestWait);
  EXPECT_LT(seconds, kLongestWait);
}

// The same through a name's look-up: the caller's literal.
TEST(PosixConnectionSlow, ADeadLiteralEndsAtTheDeadline) {
  // A literal gives one address without asking any resolver, so the wait is the connection's
  // alone.
  test_listener::DeadListener dead6(AF_INET6);
  ASSERT_TRUE(dead6.Ok()) << "no listener here drops SYNs";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::OpenConnection("::1", dead6.Port(),
                                     platform::MonotonicSeconds() + 10),
            nullptr);
  const double seconds = test_server::SecondsSince(start);
  EXPECT_GE(seconds, kShortestWait);
  EXPECT_LT(seconds, kLongestWait);
}

}  // namespace
