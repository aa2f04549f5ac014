// The Windows connection as its two layers share it: the non-blocking socket
// with its waits (connections.cpp), and SChannel's session on top of it
// (tls.cpp). Nothing outside platform/win32 includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/socket_operations.h"
#include "platform/win32/win32_api.h"

namespace platform {

struct TlsSession;  // defined in tls.cpp

struct Connection {
  SOCKET socket = INVALID_SOCKET;
  TlsSession* tls = nullptr;  // set once StartTls has begun
};

namespace win32 {

enum class SocketWait { kReady, kTimedOut, kFailed };

// Waits until the socket can be read (or written), looking at the clock at
// least every tenth of a second, until the seconds of MonotonicSeconds()
// reach deadline.
SocketWait WaitForSocket(SOCKET socket, bool forWriting, std::int64_t deadline);

// Sends every byte, waiting for room until deadline; false when they did not
// all go.
bool SendAll(SOCKET socket, const char* bytes, std::size_t count,
             std::int64_t deadline);

// The TLS layer under SendAllBytes, ReceiveSomeBytes and CloseConnection.
bool SendAllOverTls(Connection& connection, const char* bytes,
                    std::size_t count, std::int64_t deadline);
Received ReceiveOverTls(Connection& connection, char* buffer, std::size_t most,
                        std::int64_t deadline);
// Says close_notify when it can without waiting, and frees the session.
void EndTls(Connection& connection);

}  // namespace win32
}  // namespace platform
