// The socket operations of socket_operations.h over the BSD socket calls.
#include "platform/socket_operations.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

namespace platform {
namespace {

int Descriptor(SocketHandle socket) { return static_cast<int>(socket); }

bool MustWait(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// A send's or a receive's return value as a step.
SocketResult Moved(ssize_t count) {
  if (count >= 0) {
    return {SocketStep::kDone, static_cast<std::size_t>(count)};
  }
  return {MustWait(errno) ? SocketStep::kWaiting : SocketStep::kFailed};
}

}  // namespace

bool StartSockets() {
  // A peer that closes while the program writes must give an error, not end
  // the process.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}
void EndSockets() {}

SocketHandle SocketOpen(int family) {
  const int descriptor = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  return descriptor < 0 ? kNoSocket : static_cast<SocketHandle>(descriptor);
}

void SocketClose(SocketHandle socket) { close(Descriptor(socket)); }

bool SocketSetNonBlocking(SocketHandle socket) {
  const int flags = fcntl(Descriptor(socket), F_GETFL);
  return flags >= 0 &&
         fcntl(Descriptor(socket), F_SETFL, flags | O_NONBLOCK) == 0;
}

SocketStep SocketConnect(SocketHandle socket, const SocketAddress& address) {
  if (connect(Descriptor(socket),
              reinterpret_cast<const sockaddr*>(&address.storage),
              address.length) == 0) {
    return SocketStep::kDone;
  }
  if (errno == EINPROGRESS) return SocketStep::kWaiting;
  return errno == ECONNREFUSED ? SocketStep::kRefused : SocketStep::kFailed;
}

SocketStep SocketConnectResult(SocketHandle socket) {
  // Writable once the handshake is done; SO_ERROR tells success from a
  // refusal or an unreachable network.
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(Descriptor(socket), SOL_SOCKET, SO_ERROR, &error, &length) !=
      0) {
    return SocketStep::kFailed;
  }
  if (error == 0) return SocketStep::kDone;
  return error == ECONNREFUSED ? SocketStep::kRefused : SocketStep::kFailed;
}

bool SocketWait(std::vector<SocketWatch>& watched, std::int64_t milliseconds) {
  std::vector<pollfd> polled;
  polled.reserve(watched.size());
  for (SocketWatch& watch : watched) {
    watch.ready = false;
    polled.push_back({Descriptor(watch.socket),
                      static_cast<short>(watch.forWriting ? POLLOUT : POLLIN),
                      0});
  }
  const int count =
      poll(polled.data(), polled.size(), static_cast<int>(milliseconds));
  if (count < 0) {
    return errno == EINTR;
  }
  for (std::size_t i = 0; i < watched.size(); ++i) {
    // An error or hang-up shows as ready too: the call that follows
    // reports it at once.
    watched[i].ready = polled[i].revents != 0;
  }
  return true;
}

SocketResult SocketReceive(SocketHandle socket, char* buffer,
                           std::size_t most) {
  return Moved(recv(Descriptor(socket), buffer, most, 0));
}

SocketResult SocketSend(SocketHandle socket, const char* bytes,
                        std::size_t count) {
  return Moved(send(Descriptor(socket), bytes, count, MSG_NOSIGNAL));
}

}  // namespace platform
