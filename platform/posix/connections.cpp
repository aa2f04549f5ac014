// TCP connections over the BSD socket calls, and the waits on them. The
// descriptors are non-blocking throughout: every wait is a poll bounded by
// its deadline.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>

#include "platform/posix/connection.h"

namespace platform {
namespace {

// The longest single poll: the deadline counts whole seconds of the
// monotonic clock, which a poll cannot wait on directly.
constexpr int kLookMilliseconds = 100;

bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline;
}

// A non-blocking connect to one address, finished within deadline.
int ConnectToAddress(const addrinfo& address, std::int64_t deadline) {
  const int descriptor =
      ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
               address.ai_protocol);
  if (descriptor < 0) {
    return -1;
  }
  if (connect(descriptor, address.ai_addr, address.ai_addrlen) == 0) {
    return descriptor;
  }
  if (errno == EINPROGRESS &&
      WaitForDescriptor(descriptor, POLLOUT, deadline) == Readiness::kReady) {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
        error == 0) {
      return descriptor;
    }
  }
  close(descriptor);
  return -1;
}

// 255.255.255.255 is what an unreadable dotted address used to stand for:
// never a server.
bool IsBroadcast(const addrinfo& address) {
  return address.ai_family == AF_INET &&
         reinterpret_cast<const sockaddr_in*>(address.ai_addr)
                 ->sin_addr.s_addr == INADDR_NONE;
}

}  // namespace

bool StartSockets() {
  // A peer that closes while TLS writes to it must give an error, not end
  // the process: OpenSSL writes without MSG_NOSIGNAL.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}
void EndSockets() {}

Readiness WaitForDescriptor(int descriptor, short events,
                            std::int64_t deadline) {
  while (!DeadlinePassed(deadline)) {
    pollfd watched{};
    watched.fd = descriptor;
    watched.events = events;
    const int ready = poll(&watched, 1, kLookMilliseconds);
    if (ready > 0) {
      // An error or hang-up shows as ready too: the call that follows
      // reports it at once.
      return Readiness::kReady;
    }
    if (ready < 0 && errno != EINTR) {
      return Readiness::kFailed;
    }
  }
  return Readiness::kTimedOut;
}

Connection* OpenConnection(const std::string& host, std::uint16_t port,
                           std::int64_t deadline) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
    return nullptr;
  }
  int descriptor = -1;
  for (const addrinfo* address = found;
       address != nullptr && descriptor < 0 && !DeadlinePassed(deadline);
       address = address->ai_next) {
    if (!IsBroadcast(*address)) {
      descriptor = ConnectToAddress(*address, deadline);
    }
  }
  freeaddrinfo(found);
  return descriptor < 0 ? nullptr : new Connection{descriptor};
}

long SendSomeBytes(Connection* connection, const char* bytes,
                   std::size_t count) {
  if (connection->tls != nullptr) {
    return SendOverTls(connection->tls, bytes, count);
  }
  const ssize_t sent = send(connection->descriptor, bytes, count, MSG_NOSIGNAL);
  if (sent >= 0) {
    return static_cast<long>(sent);
  }
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

Received ReceiveSomeBytes(Connection* connection, char* buffer,
                          std::size_t most, std::int64_t deadline) {
  if (connection->tls != nullptr) {
    return ReceiveOverTls(connection, buffer, most, deadline);
  }
  while (!DeadlinePassed(deadline)) {
    const ssize_t received = recv(connection->descriptor, buffer, most, 0);
    if (received > 0) {
      return {ReceiveEnd::kBytes, static_cast<std::size_t>(received)};
    }
    if (received == 0) {
      return {ReceiveEnd::kClosed, 0};
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return {ReceiveEnd::kFailed, 0};
    }
    if (WaitForDescriptor(connection->descriptor, POLLIN, deadline) ==
        Readiness::kFailed) {
      return {ReceiveEnd::kFailed, 0};
    }
  }
  return {ReceiveEnd::kTimedOut, 0};
}

void CloseConnection(Connection* connection) {
  if (connection == nullptr) {
    return;
  }
  EndTls(connection->tls);
  close(connection->descriptor);
  delete connection;
}

}  // namespace platform
