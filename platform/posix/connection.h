// What the POSIX connection files share: the connection itself, and the one
// way they wait on it.
#pragma once

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct platform::Connection {
  int descriptor;
  SSL* tls = nullptr;  // set once a handshake has succeeded
};

namespace platform {

// One address of a name, as the resolver gave it.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

// A connection to whichever of addresses answers first, tried in their order
// by Happy Eyeballs (happy_eyeballs.h) until deadline; nullptr when none
// does. OpenConnection resolves the name and calls this.
Connection* ConnectToAnyAddress(const std::vector<SocketAddress>& addresses,
                                std::int64_t deadline);

enum class Readiness { kReady, kTimedOut, kFailed };

// Waits until descriptor is ready for events (POLLIN, POLLOUT) or the clock
// reaches deadline.
Readiness WaitForDescriptor(int descriptor, short events,
                            std::int64_t deadline);

// The TLS halves of SendSomeBytes, ReceiveSomeBytes and CloseConnection.
long SendOverTls(SSL* tls, const char* bytes, std::size_t count);
Received ReceiveOverTls(Connection* connection, char* buffer, std::size_t most,
                        std::int64_t deadline);
void EndTls(SSL* tls);

}  // namespace platform
