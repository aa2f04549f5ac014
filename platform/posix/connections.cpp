// TCP connections over the BSD socket calls, and the waits on them. The
// descriptors are non-blocking throughout: every wait is a poll bounded by
// its deadline. These are the socket operations under open_connection.cpp.
//   Attempts                          the Happy Eyeballs race's sockets
//   WaitForDescriptor                 the one wait, bounded by a deadline
//   ConnectToAnyAddress, PeerAddress  the operations open_connection.cpp uses
//   SendAllBytes, ReceiveSomeBytes,
//   CloseConnection                   the seam, plain or over tls.cpp
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/abandoned_connections.h"
#include "platform/happy_eyeballs.h"
#include "platform/posix/connection.h"

namespace platform {
namespace {

bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline || ConnectionsAbandoned();
}

// The attempts of one OpenConnection: a non-blocking socket for each
// address begun, until the race is over.
class Attempts {
 public:
  Attempts(const std::vector<SocketAddress>& addresses, std::int64_t deadline)
      : addresses_(addresses),
        descriptors_(addresses.size(), -1),
        deadline_(deadline) {}
  ~Attempts() {
    for (const int descriptor : descriptors_) {
      if (descriptor >= 0) {
        close(descriptor);
      }
    }
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  // The winner's descriptor, kept from the closing of the others.
  int Take(std::size_t index) { return std::exchange(descriptors_[index], -1); }

  std::int64_t Milliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  bool DeadlinePassed() const { return platform::DeadlinePassed(deadline_); }

  bool AnyRefused() const { return anyRefused_; }

  AttemptEnd Begin(std::size_t index) {
    const SocketAddress& address = addresses_[index];
    const int descriptor =
        ::socket(address.storage.ss_family,
                 SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
      return AttemptEnd::kFailed;
    }
    descriptors_[index] = descriptor;
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address.storage),
                address.length) == 0) {
      return AttemptEnd::kConnected;
    }
    if (errno == EINPROGRESS) {
      return AttemptEnd::kPending;
    }
    NoteFailure(errno);
    Drop(index);
    return AttemptEnd::kFailed;
  }

  // One poll over every pending attempt.
  template <typename Ended>
  void Wait(std::int64_t milliseconds, Ended ended) {
    std::vector<pollfd> watched;
    std::vector<std::size_t> indexes;
    for (std::size_t index = 0; index < descriptors_.size(); ++index) {
      if (descriptors_[index] >= 0) {
        watched.push_back({descriptors_[index], POLLOUT, 0});
        indexes.push_back(index);
      }
    }
    if (poll(watched.data(), watched.size(), static_cast<int>(milliseconds)) <=
        0) {
      return;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents == 0) {
        continue;
      }
      // Writable once the handshake is done; SO_ERROR tells success from a
      // refusal or an unreachable network.
      int error = 0;
      socklen_t length = sizeof error;
      const bool connected = getsockopt(watched[i].fd, SOL_SOCKET, SO_ERROR,
                                        &error, &length) == 0 &&
                             error == 0;
      if (!connected) {
        NoteFailure(error);
        Drop(indexes[i]);
      }
      ended(indexes[i], connected);
    }
  }

 private:
  void Drop(std::size_t index) {
    close(descriptors_[index]);
    descriptors_[index] = -1;
  }

  void NoteFailure(int error) {
    anyRefused_ = anyRefused_ || error == ECONNREFUSED;
  }

  const std::vector<SocketAddress>& addresses_;
  std::vector<int> descriptors_;  // -1: not begun, or failed
  std::int64_t deadline_;
  bool anyRefused_ = false;
};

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
    const int ready = poll(&watched, 1, kDeadlineLookMilliseconds);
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

Connection* ConnectToAnyAddress(const std::vector<SocketAddress>& addresses,
                                std::int64_t deadline, ConnectFailure* why) {
  Attempts attempts(addresses, deadline);
  const std::optional<std::size_t> winner =
      RaceAttempts(addresses.size(), attempts);
  if (!winner) {
    if (why != nullptr) {
      *why = LostRace(attempts.DeadlinePassed(), attempts.AnyRefused());
    }
    return nullptr;
  }
  return new Connection{attempts.Take(*winner)};
}

bool PeerAddress(const Connection& connection, SocketAddress& peer) {
  peer = SocketAddress{};
  peer.length = sizeof peer.storage;
  return getpeername(connection.descriptor,
                     reinterpret_cast<sockaddr*>(&peer.storage),
                     &peer.length) == 0;
}

bool SendAllBytes(Connection* connection, const char* bytes, std::size_t count,
                  std::int64_t deadline) {
  if (connection->tls != nullptr) {
    return SendAllOverTls(connection, bytes, count, deadline);
  }
  while (count > 0 && !DeadlinePassed(deadline)) {
    const ssize_t sent =
        send(connection->descriptor, bytes, count, MSG_NOSIGNAL);
    if (sent > 0) {
      bytes += sent;
      count -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    }
    if (WaitForDescriptor(connection->descriptor, POLLOUT, deadline) ==
        Readiness::kFailed) {
      return false;
    }
  }
  return count == 0;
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
