// What every backend's connections promise through the seam, one source
// linked into each backend's tests (POSIX natively, Win32 under Wine) with
// its driver (connection_driver.h): reaching both loopbacks, the Happy
// Eyeballs race and its leftovers, why no connection was made, the waits'
// deadlines, and TLS over a layer that is not the socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/connection_layer.h"
#include "platform/platform.h"
#include "platform/socket_operations.h"
#include "tests/platform/connection_driver.h"
#include "tests/platform/connection_reads.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_environment.h"

namespace {

using platform::ReceiveEnd;
using test_listener::DeadListener;
using test_listener::LoopbackListener;

using test_server::kLongestWait;
using test_server::kShortestWait;

// A dead address is a listener whose full accept queue drops SYNs: so on
// Linux, and so under Wine, whose sockets are the host's. Windows itself
// refuses instead; there the race has nothing to show.
constexpr const char* kNoDeadAddress =
    "a full accept queue refuses here instead of dropping SYNs";

template <typename Listener>
platform::SocketAddress AddressOf(const Listener& listener) {
  platform::SocketAddress address;
  address.storage = listener.Address();
  address.length =
      static_cast<platform::AddressLength>(listener.AddressLength());
  return address;
}

using connection_reads::Drained;
using connection_reads::ReceiveAll;
using connection_reads::SendText;

class ConnectionContract : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::StartSockets()); }
  void TearDown() override { platform::EndSockets(); }
};
using ConnectionContractSlow = ConnectionContract;

TEST_F(ConnectionContract, ReachesTheLoopbackOfEachFamilyByLiteralAndByName) {
  struct Row {
    int family;
    const char* literal;
  };
  for (const Row& row : {Row{AF_INET6, "::1"}, Row{AF_INET, "127.0.0.1"}}) {
    LoopbackListener listener(row.family);
    ASSERT_TRUE(listener.Ok()) << row.literal;
    std::vector<std::string> hosts = {row.literal};
    // localhost may stand for one family alone (as the hosts file has it).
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

TEST_F(ConnectionContract, EachAddressHasItsTurnAndTheFirstToAnswerWins) {
  DeadListener dead4(AF_INET);
  DeadListener dead6(AF_INET6);
  if (!dead4.Ok() || !dead6.Ok()) {
    GTEST_SKIP() << kNoDeadAddress;
  }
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
    const int handles = connection_driver::OpenHandleCount();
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
    if (connection_driver::HandleCountIsExact()) {
      EXPECT_EQ(connection_driver::OpenHandleCount(), handles);
    }
  }
}

// Where the system's own handles come and go, a leak shows as growth that
// keeps step with the connections made.
TEST_F(ConnectionContract, ConnectionsLeaveNoSocketOpen) {
  LoopbackListener live(AF_INET);
  ASSERT_TRUE(live.Ok());
  platform::SocketAddress refused;
  {
    LoopbackListener gone(AF_INET6);
    refused = AddressOf(gone);
  }
  constexpr int kRounds = 20;
  // Round 0 goes before the count: the first TLS start loads and sets up
  // what stays loaded.
  int before = -1;
  for (int round = 0; round <= kRounds; ++round) {
    if (round == 1) {
      before = connection_driver::OpenHandleCount();
      ASSERT_GE(before, 0);
    }
    // A loser and a winner, a refusal alone, and a winner under TLS that
    // fails its handshake on a peer that is gone.
    platform::Connection* connection = platform::ConnectToAnyAddress(
        {refused, AddressOf(live)}, platform::MonotonicSeconds() + 5);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(live.AcceptOne(5000));
    EXPECT_FALSE(platform::StartTls(connection, "localhost",
                                    platform::MonotonicSeconds() + 5));
    platform::CloseConnection(connection);
    EXPECT_EQ(platform::ConnectToAnyAddress({refused},
                                            platform::MonotonicSeconds() + 5),
              nullptr);
  }
  const int growth = connection_driver::OpenHandleCount() - before;
  if (connection_driver::HandleCountIsExact()) {
    EXPECT_EQ(growth, 0);
  } else {
    EXPECT_LT(growth, kRounds / 2);
  }
}

TEST_F(ConnectionContract, SaysWhyNoConnectionWasMade) {
  const std::uint16_t unused = test_server::UnusedPort();
  const struct {
    const char* host;
    platform::ConnectFailure why;
  } cases[] = {
      {"", platform::ConnectFailure::kNoAddress},
      {"255.255.255.255", platform::ConnectFailure::kNoAddress},
      {"127.0.0.1", platform::ConnectFailure::kRefused},
  };
  for (const auto& c : cases) {
    platform::ConnectFailure why = platform::ConnectFailure::kNone;
    EXPECT_EQ(platform::OpenConnection(c.host, unused,
                                       platform::MonotonicSeconds() + 10, &why),
              nullptr)
        << c.host;
    EXPECT_EQ(why, c.why) << c.host;
  }
  platform::CloseConnection(nullptr);  // ignored
}

// Bytes, then silence that a receive's deadline ends, then the peer's close;
// and a send to a peer that reads nothing ends at its own deadline.
TEST_F(ConnectionContract, WaitsEndAtTheirDeadlines) {
  test_server::ScriptedServer server(
      {test_server::Send("pong!"), test_server::Pause(2500)});
  // Never accepts: the connection's bytes fill the system's buffers.
  LoopbackListener deaf(AF_INET);
  ASSERT_TRUE(deaf.Ok());
  platform::Connection* connection = platform::OpenConnection(
      "127.0.0.1", server.Port(), platform::MonotonicSeconds() + 5);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(SendText(connection, "GET / HTTP/1.1\r\n\r\n"));
  char buffer[8];
  platform::Received received = platform::ReceiveSomeBytes(
      connection, buffer, sizeof buffer, platform::MonotonicSeconds() + 5);
  ASSERT_EQ(received.end, ReceiveEnd::kBytes);
  EXPECT_EQ(std::string(buffer, received.count), "pong!");
  received = platform::ReceiveSomeBytes(connection, buffer, sizeof buffer,
                                        platform::MonotonicSeconds() + 1);
  EXPECT_EQ(received.end, ReceiveEnd::kTimedOut);
  const Drained rest =
      ReceiveAll(connection, 2, platform::MonotonicSeconds() + 5);
  EXPECT_EQ(rest.bytes, "");
  EXPECT_EQ(rest.end, ReceiveEnd::kClosed);
  platform::CloseConnection(connection);

  connection = platform::OpenConnection("127.0.0.1", deaf.Port(),
                                        platform::MonotonicSeconds() + 5);
  ASSERT_NE(connection, nullptr);
  const std::string flood(64 << 20, 'x');
  const std::int64_t deadline = platform::MonotonicSeconds() + 2;
  EXPECT_FALSE(
      platform::SendAllBytes(connection, flood.data(), flood.size(), deadline));
  // One second of slack for a busy machine's clock reading.
  EXPECT_LE(platform::MonotonicSeconds(), deadline + 1);
  platform::CloseConnection(connection);
}

// A layer of the test's own between the socket and TLS: it hands up at most
// three bytes a receive and sends in pieces of five, so that every record
// crosses it in many calls.
class Pieces final : public platform::ConnectionLayer {
 public:
  explicit Pieces(std::unique_ptr<platform::ConnectionLayer> below)
      : below_(std::move(below)) {}

  bool SendAll(const char* bytes, std::size_t count,
               std::int64_t deadline) override {
    while (count > 0) {
      const std::size_t piece = std::min<std::size_t>(count, 5);
      if (!below_->SendAll(bytes, piece, deadline)) {
        return false;
      }
      bytes += piece;
      count -= piece;
      sent_ += piece;
    }
    return true;
  }

  platform::Received ReceiveSome(char* buffer, std::size_t most,
                                 std::int64_t deadline) override {
    const platform::Received received =
        below_->ReceiveSome(buffer, std::min<std::size_t>(most, 3), deadline);
    received_ += received.count;
    return received;
  }

  std::size_t Sent() const { return sent_; }
  std::size_t Received() const { return received_; }

 private:
  std::unique_ptr<platform::ConnectionLayer> below_;
  std::size_t sent_ = 0;
  std::size_t received_ = 0;
};

TEST_F(ConnectionContract, TlsRunsOverWhateverLayerIsBelowIt) {
  const std::uint16_t port = connection_driver::TrustedTlsServerPort();
  ASSERT_NE(port, 0) << "no trusted TLS server here";
  platform::Connection* connection = platform::OpenConnection(
      "127.0.0.1", port, platform::MonotonicSeconds() + 5);
  ASSERT_NE(connection, nullptr);
  auto pieces = std::make_unique<Pieces>(std::move(connection->top));
  const Pieces& layer = *pieces;
  connection->top = std::move(pieces);

  ASSERT_TRUE(platform::StartTls(connection, "localhost",
                                 platform::MonotonicSeconds() + 10));
  const std::string request = "GET /good HTTP/1.0\r\nHost: localhost\r\n\r\n";
  ASSERT_TRUE(SendText(connection, request));
  const Drained answer =
      ReceiveAll(connection, 4096, platform::MonotonicSeconds() + 10);
  EXPECT_EQ(answer.end, ReceiveEnd::kClosed);
  EXPECT_EQ(answer.bytes.rfind("HTTP/1.0 200 OK\r\n\r\n", 0), 0u);
  EXPECT_GT(answer.bytes.size(), 16384u);
  // Every byte crossed the layer, sealed: more than the plain text.
  EXPECT_GT(layer.Sent(), request.size());
  EXPECT_GT(layer.Received(), answer.bytes.size());
  platform::CloseConnection(connection);
}

// Waits out the 10-second deadline (label slow).
TEST_F(ConnectionContractSlow, NothingAnsweringEndsAtTheDeadline) {
  DeadListener dead6(AF_INET6);
  DeadListener dead4(AF_INET);
  if (!dead6.Ok() || !dead4.Ok()) {
    GTEST_SKIP() << kNoDeadAddress;
  }
  const auto start = std::chrono::steady_clock::now();
  platform::ConnectFailure why = platform::ConnectFailure::kNone;
  EXPECT_EQ(
      platform::ConnectToAnyAddress({AddressOf(dead6), AddressOf(dead4)},
                                    platform::MonotonicSeconds() + 10, &why),
      nullptr);
  EXPECT_EQ(why, platform::ConnectFailure::kTimedOut);
  const double seconds = test_server::SecondsSince(start);
  EXPECT_GE(seconds, kShortestWait);
  EXPECT_LT(seconds, kLongestWait);
}

// The same through a name's look-up: the caller's literal.
TEST_F(ConnectionContractSlow, ADeadLiteralEndsAtTheDeadline) {
  DeadListener dead6(AF_INET6);
  if (!dead6.Ok()) {
    GTEST_SKIP() << kNoDeadAddress;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::OpenConnection("::1", dead6.Port(),
                                     platform::MonotonicSeconds() + 10),
            nullptr);
  const double seconds = test_server::SecondsSince(start);
  EXPECT_GE(seconds, kShortestWait);
  EXPECT_LT(seconds, kLongestWait);
}

}  // namespace
