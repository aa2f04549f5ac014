// The socket operations of socket_operations.h over Winsock 2.
#include "platform/socket_operations.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/win32/win32_api.h"

namespace platform {
namespace {

// WSAStartup counts its calls; the layer is started once and released once,
// however often a check asks for it.
bool socketsStarted = false;

SOCKET Of(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Winsock counts bytes in an int.
int ClampedCount(std::size_t count) {
  return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

// A send's or a receive's return value as a step.
SocketResult Moved(int count) {
  if (count != SOCKET_ERROR) {
    return {SocketStep::kDone, static_cast<std::size_t>(count)};
  }
  return {WSAGetLastError() == WSAEWOULDBLOCK ? SocketStep::kWaiting
                                              : SocketStep::kFailed};
}

SocketStep ConnectFailed(int error) {
  return error == WSAECONNREFUSED ? SocketStep::kRefused : SocketStep::kFailed;
}

}  // namespace

bool StartSockets() {
  if (!socketsStarted) {
    WSADATA data;
    socketsStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  return socketsStarted;
}

void EndSockets() {
  if (socketsStarted) {
    WSACleanup();
    socketsStarted = false;
  }
}

SocketHandle SocketOpen(int family) {
  // INVALID_SOCKET is kNoSocket.
  return static_cast<SocketHandle>(::socket(family, SOCK_STREAM, IPPROTO_TCP));
}

void SocketClose(SocketHandle socket) { closesocket(Of(socket)); }

bool SocketSetNonBlocking(SocketHandle socket) {
  u_long nonBlocking = 1;
  return ioctlsocket(Of(socket), FIONBIO, &nonBlocking) == 0;
}

SocketStep SocketConnect(SocketHandle socket, const SocketAddress& address) {
  if (connect(Of(socket), reinterpret_cast<const sockaddr*>(&address.storage),
              address.length) == 0) {
    return SocketStep::kDone;
  }
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK ? SocketStep::kWaiting : ConnectFailed(error);
}

SocketStep SocketConnectResult(SocketHandle socket) {
  // A connect that failed shows as ready through the exception set;
  // SO_ERROR says how.
  int error = 0;
  int length = sizeof error;
  if (getsockopt(Of(socket), SOL_SOCKET, SO_ERROR,
                 reinterpret_cast<char*>(&error), &length) != 0) {
    return SocketStep::kFailed;
  }
  return error == 0 ? SocketStep::kDone : ConnectFailed(error);
}

bool SocketWait(std::vector<SocketWatch>& watched, std::int64_t milliseconds) {
  // One socket is begun each 250 ms of a 10-second race at most, well within
  // FD_SETSIZE.
  fd_set reading;
  fd_set writing;
  fd_set failed;  // where a failed connect shows
  FD_ZERO(&reading);
  FD_ZERO(&writing);
  FD_ZERO(&failed);
  for (SocketWatch& watch : watched) {
    watch.ready = false;
    FD_SET(Of(watch.socket), watch.forWriting ? &writing : &reading);
    FD_SET(Of(watch.socket), &failed);
  }
  if (watched.empty()) {
    // select refuses empty sets.
    Sleep(static_cast<DWORD>(milliseconds));
    return true;
  }
  timeval look{0, static_cast<long>(milliseconds * 1000)};
  // The first argument is ignored by Winsock.
  const int count = select(0, &reading, &writing, &failed, &look);
  if (count == SOCKET_ERROR) {
    return false;
  }
  for (SocketWatch& watch : watched) {
    const SOCKET socket = Of(watch.socket);
    watch.ready = FD_ISSET(socket, &reading) || FD_ISSET(socket, &writing) ||
                  FD_ISSET(socket, &failed);
  }
  return true;
}

SocketResult SocketReceive(SocketHandle socket, char* buffer,
                           std::size_t most) {
  return Moved(recv(Of(socket), buffer, ClampedCount(most), 0));
}

SocketResult SocketSend(SocketHandle socket, const char* bytes,
                        std::size_t count) {
  return Moved(send(Of(socket), bytes, ClampedCount(count), 0));
}

}  // namespace platform
