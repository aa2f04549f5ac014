// The POSIX connection's Happy Eyeballs against real loopback listeners:
// names and literals of both families, and address lists whose first
// address is dead (its SYNs dropped), refused or live.
#include <netdb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/socket_operations.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/test_environment.h"

namespace {

using test_listener::DeadListener;
using test_listener::LoopbackListener;
using test_listener::OpenDescriptorCount;

template <typename Listener>
platform::SocketAddress AddressOf(const Listener& listener) {
  platform::SocketAddress address;
  address.storage = listener.Address();
  address.length = static_cast<socklen_t>(listener.AddressLength());
  return address;
}

TEST(PosixConnection, ReachesTheLoopbackOfEachFamilyByLiteralAndByName) {
  struct Row {
    int family;
    const char* literal;
  };
  for (const Row& row : {Row{AF_INET6, "::1"}, Row{AF_INET, "127.0.0.1"}}) {
    LoopbackListener listener(row.family);
    ASSERT_TRUE(listener.Ok()) << row.literal;
    std::vector<std::string> hosts = {row.literal};
    // localhost may stand for one family alone (as /etc/hosts has it).
    if (test_listener::ResolvesToFamily("localhost", row.family)) {
      hosts.push_back("localhost");
    } else {
      std::printf("[   NOTE   ] localhost has no address of %s\n", row.literal);
    }
    for (const std::string& host : hosts) {
      SCOPED_TRACE(host);
      platform::Connection* connection = platform::OpenConnection(
          host, listener.Port(), platform::MonotonicSeconds() + 5);
      ASSERT_NE(connection, nullptr);
      EXPECT_TRUE(listener.AcceptOne(5000));
      platform::CloseConnection(connection);
    }
  }
}

TEST(PosixConnection, EachAddressHasItsTurnAndTheFirstToAnswerWins) {
  DeadListener dead4(AF_INET);
  DeadListener dead6(AF_INET6);
  ASSERT_TRUE(dead4.Ok() && dead6.Ok()) << "no listener here drops SYNs";
  LoopbackListener live4(AF_INET);
  LoopbackListener live6(AF_INET6);
  ASSERT_TRUE(live4.Ok() && live6.Ok());
  // Ports nothing listens on any more: refused at once.
  platform::SocketAddress refused4;
  platform::SocketAddress refused6;
  {
    LoopbackListener gone4(AF_INET);
    LoopbackListener gone6(AF_INET6);
    refused4 = AddressOf(gone4);
    refused6 = AddressOf(gone6);
  }

  struct Row {
    const char* what;
    std::vector<platform::SocketAddress> addresses;
    LoopbackListener* answering;  // null: no connection
    double atLeast;               // seconds before the connection is made
  };
  const Row rows[] = {
      // The dead address has its 250 ms alone, then the next begins.
      {"dead IPv4, live IPv6",
       {AddressOf(dead4), AddressOf(live6)},
       &live6,
       0.249},
      {"dead IPv6, live IPv4",
       {AddressOf(dead6), AddressOf(live4)},
       &live4,
       0.249},
      {"dead, dead, live",
       {AddressOf(dead6), AddressOf(dead4), AddressOf(live4)},
       &live4,
       0.499},
      {"refused, live", {refused6, AddressOf(live4)}, &live4, 0},
      {"live, dead", {AddressOf(live6), AddressOf(dead4)}, &live6, 0},
      {"all refused", {refused4, refused6}, nullptr, 0},
      {"no address", {}, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int descriptors = OpenDescriptorCount();
    const auto start = std::chrono::steady_clock::now();
    platform::Connection* connection = platform::ConnectToAnyAddress(
        row.addresses, platform::MonotonicSeconds() + 10);
    const double seconds = test_server::SecondsSince(start);
    std::printf("[   TIME   ] %s: %.3f s\n", row.what, seconds);
    EXPECT_EQ(connection != nullptr, row.answering != nullptr);
    if (row.answering != nullptr) {
      EXPECT_TRUE(row.answering->AcceptOne(5000));
    }
    EXPECT_GE(seconds, row.atLeast);
    // Decided by the answers, not by the 10-second deadline.
    EXPECT_LT(seconds, 5.0);
    platform::CloseConnection(connection);
    // The losing attempts were closed.
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
  }
}

}  // namespace
