// What the POSIX connection files share: the connection itself, and the one
// way they wait on it.
#pragma once

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/socket_operations.h"

struct platform::Connection {
  int descriptor;
  SSL* tls = nullptr;  // set once a handshake has succeeded
};

namespace platform {

enum class Readiness { kReady, kTimedOut, kFailed };

// Waits until descriptor is ready for events (POLLIN, POLLOUT) or the clock
// reaches deadline.
Readiness WaitForDescriptor(int descriptor, short events,
                            std::int64_t deadline);

// The TLS halves of SendAllBytes, ReceiveSomeBytes and CloseConnection.
bool SendAllOverTls(Connection* connection, const char* bytes,
                    std::size_t count, std::int64_t deadline);
Received ReceiveOverTls(Connection* connection, char* buffer, std::size_t most,
                        std::int64_t deadline);
void EndTls(SSL* tls);

}  // namespace platform
