// TLS through SChannel against the Linux-side servers of tls_fixtures.py
// (the contract every backend keeps is connection_contract_test.cpp),
// whose ports come in QUORVEL_TLS_SERVERS ("name=port ...") and whose CA
// trust_test_ca.exe has made a root of the Wine prefix
// (scripts/test-steps/50-windows.sh does both).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
#include "tests/platform/connection_reads.h"

namespace {

using platform::ReceiveEnd;

using connection_reads::Drained;
using connection_reads::EndName;
using connection_reads::ReceiveAll;

class Win32Connection : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::StartSockets()); }
  void TearDown() override { platform::EndSockets(); }
};

std::map<std::string, std::uint16_t> TlsServers() {
  std::map<std::string, std::uint16_t> ports;
  std::istringstream list(platform::EnvironmentVariable("QUORVEL_TLS_SERVERS"));
  std::string entry;
  while (list >> entry) {
    const std::size_t equals = entry.find('=');
    ports[entry.substr(0, equals)] =
        static_cast<std::uint16_t>(std::stoi(entry.substr(equals + 1)));
  }
  return ports;
}

struct TlsRow {
  const char* server;  // a behaviour of tls_fixtures.py
  const char* host;    // what TLS asks for; a connection to any name but
                       // localhost goes to 127.0.0.1, where the servers are
  bool handshake;      // whether StartTls succeeds
  ReceiveEnd end;      // how the answer ends, after a handshake
  // Why Wine's SChannel cannot make this handshake, where it cannot: there
  // the row expects StartTls to fail cleanly instead, and says so.
  const char* wineCannot = nullptr;
};

bool UnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") !=
         nullptr;
}

TEST_F(Win32Connection, TlsAcceptsOnlyAVerifiedRecentPeerAndEndsAsItEnded) {
  const std::map<std::string, std::uint16_t> ports = TlsServers();
  ASSERT_FALSE(ports.empty())
      << "QUORVEL_TLS_SERVERS is unset: run scripts/test-steps/50-windows.sh";
  const TlsRow rows[] = {
      // A fetch through the seam: every byte, then close_notify.
      {"good", "localhost", true, ReceiveEnd::kClosed},
      // An address literal matches the certificate's IP entry.
      {"good", "127.0.0.1", true, ReceiveEnd::kClosed},
      {"tls12", "localhost", true, ReceiveEnd::kClosed},
      {"tls13", "localhost", true, ReceiveEnd::kClosed,
       "Wine 8's SChannel offers no TLS 1.3"},
      {"unknown_ca", "localhost", false, ReceiveEnd::kFailed},
      {"wrong_host", "localhost", false, ReceiveEnd::kFailed},
      {"wrong_host", "127.0.0.1", false, ReceiveEnd::kFailed},
      {"expired", "localhost", false, ReceiveEnd::kFailed},
      // Only the subjectAltName names a host, never the subject's CN.
      {"cn_only", "localhost", false, ReceiveEnd::kFailed},
      // A wildcard is the whole leftmost label of a name of three labels or
      // more, and stands for one label; an address matches IP entries only.
      {"wildcard", "update.example.test", true, ReceiveEnd::kClosed},
      {"wildcard", "example.test", false, ReceiveEnd::kFailed},
      {"wildcard", "a.update.example.test", false, ReceiveEnd::kFailed},
      {"bad_names", "localhost", false, ReceiveEnd::kFailed},
      {"bad_names", "update.test", false, ReceiveEnd::kFailed},
      {"bad_names", "example.com", false, ReceiveEnd::kFailed},
      {"bad_names", "update.example.test", false, ReceiveEnd::kFailed},
      {"bad_names", "www.files.example", false, ReceiveEnd::kFailed},
      {"bad_names", "127.0.0.1", false, ReceiveEnd::kFailed},
      // Offers only TLS 1.0 and 1.1.
      {"old_tls", "localhost", false, ReceiveEnd::kFailed},
      // The whole answer, then a TCP end without close_notify.
      {"truncated", "localhost", true, ReceiveEnd::kFailed},
      // Bytes keep coming: the one deadline still ends the reads.
      {"trickle", "localhost", true, ReceiveEnd::kTimedOut},
      // Silent after the ClientHello: the handshake ends by its deadline.
      {"stall", "localhost", false, ReceiveEnd::kFailed},
      {"garbage", "localhost", false, ReceiveEnd::kFailed},
      {"plain_http", "localhost", false, ReceiveEnd::kFailed},
  };
  const bool wine = UnderWine();
  for (const TlsRow& row : rows) {
    SCOPED_TRACE(std::string(row.server) + " as " + row.host);
    const bool handshake = row.handshake && !(wine && row.wineCannot);
    if (handshake != row.handshake) {
      std::printf("[ WINE     ] %s: %s; expecting a clean failure\n",
                  row.server, row.wineCannot);
    }
    ASSERT_EQ(ports.count(row.server), 1u);
    const std::string reached =
        std::string(row.host) == "localhost" ? "localhost" : "127.0.0.1";
    platform::Connection* connection = platform::OpenConnection(
        reached, ports.at(row.server), platform::MonotonicSeconds() + 5);
    ASSERT_NE(connection, nullptr);
    const std::int64_t handshakeDeadline = platform::MonotonicSeconds() + 3;
    EXPECT_EQ(platform::StartTls(connection, row.host, handshakeDeadline),
              handshake);
    // One second of slack for a busy machine's clock reading.
    EXPECT_LE(platform::MonotonicSeconds(), handshakeDeadline + 1);
    if (handshake) {
      const std::string request = std::string("GET /") + row.server +
                                  " HTTP/1.0\r\nHost: " + row.host + "\r\n\r\n";
      EXPECT_TRUE(connection_reads::SendText(connection, request));
      // A few bytes a read, far fewer than a record holds.
      const std::int64_t deadline = platform::MonotonicSeconds() + 3;
      const Drained drained = ReceiveAll(connection, 7, deadline);
      EXPECT_EQ(drained.end, row.end) << EndName(drained.end);
      if (row.end == ReceiveEnd::kTimedOut) {
        EXPECT_LE(platform::MonotonicSeconds(), deadline + 1);
        EXPECT_NE(drained.bytes.find("..."), std::string::npos);
      } else {
        std::string pattern;
        for (int line = 0; line < 4000; ++line) {
          char text[16];
          std::snprintf(text, sizeof text, "line %05d\n", line);
          pattern += text;
        }
        EXPECT_TRUE(drained.bytes ==
                    "HTTP/1.0 200 OK\r\n\r\n" + request + pattern)
            << drained.bytes.size() << " bytes";
      }
    }
    platform::CloseConnection(connection);
  }
}

}  // namespace
