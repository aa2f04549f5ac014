// The socket operations each system gives the connection code written once
// for both (socket_layer.cpp, open_connection.cpp), under the same names
// everywhere: posix/socket_operations.cpp, win32/socket_operations.cpp.
// Sockets are non-blocking: no operation here waits but SocketWait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/name_lookup.h"
#include "platform/platform.h"

namespace platform {

// A socket of either system: a descriptor on POSIX, a SOCKET on Windows
// (whose INVALID_SOCKET is kNoSocket, as -1 becomes).
using SocketHandle = std::uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};

enum class SocketStep {
  kDone,     // connected; or count bytes moved (received: 0 is the end)
  kWaiting,  // nothing can move now: wait on the socket and try again
  kRefused,  // a connect met nothing listening
  kFailed,
};
struct SocketResult {
  SocketStep step;
  std::size_t count = 0;
};

// A TCP socket for the address family, or kNoSocket.
SocketHandle SocketOpen(int family);
void SocketClose(SocketHandle socket);
bool SocketSetNonBlocking(SocketHandle socket);
// Starts a connect: kDone, kWaiting while it goes on, kRefused, kFailed.
SocketStep SocketConnect(SocketHandle socket, const SocketAddress& address);
// How a connect ended once SocketWait found its socket ready for writing.
SocketStep SocketConnectResult(SocketHandle socket);

struct SocketWatch {
  SocketHandle socket;
  bool forWriting;     // else for reading
  bool ready = false;  // set by SocketWait; an error shows as ready too
};
// Waits at most milliseconds for one of the watched sockets to be ready; with
// none, sleeps. False when the wait itself failed.
bool SocketWait(std::vector<SocketWatch>& watched, std::int64_t milliseconds);

SocketResult SocketReceive(SocketHandle socket, char* buffer, std::size_t most);
SocketResult SocketSend(SocketHandle socket, const char* bytes,
                        std::size_t count);

// A connection to whichever of addresses answers first, tried in their order
// by Happy Eyeballs (happy_eyeballs.h) until deadline; nullptr when none
// does, and then why, when given, says why not. The winner's address goes to
// winner, when given.
Connection* ConnectToAnyAddress(const std::vector<SocketAddress>& addresses,
                                std::int64_t deadline,
                                ConnectFailure* why = nullptr,
                                SocketAddress* winner = nullptr);

}  // namespace platform
