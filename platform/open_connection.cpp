// Opening a connection by name, the same on every system, over the socket
// operations of socket_operations.h:
//   Attempts             the Happy Eyeballs race's sockets
//   ConnectToAnyAddress  the race over a name's addresses
//   OpenConnection       the name looked up within the deadline, the address
//                        that won last time for it put first, every address
//                        raced
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/abandoned_connections.h"
#include "platform/connection_layer.h"
#include "platform/happy_eyeballs.h"
#include "platform/name_lookup.h"
#include "platform/platform.h"
#include "platform/socket_operations.h"

namespace platform {
namespace {

// The attempts of one OpenConnection: a non-blocking socket for each
// address begun, until the race is over. The Io of RaceAttempts.
class Attempts {
 public:
  Attempts(const std::vector<SocketAddress>& addresses, std::int64_t deadline)
      : addresses_(addresses),
        sockets_(addresses.size(), kNoSocket),
        deadline_(deadline) {}
  ~Attempts() {
    for (const SocketHandle socket : sockets_) {
      if (socket != kNoSocket) {
        SocketClose(socket);
      }
    }
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  // The winner's socket, kept from the closing of the others.
  SocketHandle Take(std::size_t index) {
    return std::exchange(sockets_[index], kNoSocket);
  }

  // The stagger needs a finer clock than MonotonicSeconds().
  std::int64_t Milliseconds() const { return MonotonicMilliseconds(); }

  bool DeadlinePassed() const { return platform::DeadlinePassed(deadline_); }

  bool AnyRefused() const { return anyRefused_; }

  AttemptEnd Begin(std::size_t index) {
    const SocketAddress& address = addresses_[index];
    const SocketHandle socket = SocketOpen(address.storage.ss_family);
    if (socket == kNoSocket) {
      return AttemptEnd::kFailed;
    }
    sockets_[index] = socket;
    const SocketStep step = SocketSetNonBlocking(socket)
                                ? SocketConnect(socket, address)
                                : SocketStep::kFailed;
    return Settle(index, step);
  }

  // One wait over every pending attempt.
  template <typename Ended>
  void Wait(std::int64_t milliseconds, Ended ended) {
    std::vector<SocketWatch> watched;
    std::vector<std::size_t> indexes;
    for (std::size_t index = 0; index < sockets_.size(); ++index) {
      if (sockets_[index] != kNoSocket) {
        watched.push_back({sockets_[index], true});
        indexes.push_back(index);
      }
    }
    if (!SocketWait(watched, milliseconds)) {
      return;
    }
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].ready) {
        const std::size_t index = indexes[i];
        ended(index, Settle(index, SocketConnectResult(sockets_[index])) ==
                         AttemptEnd::kConnected);
      }
    }
  }

 private:
  // What step means for the attempt at index; a failed one's socket goes.
  AttemptEnd Settle(std::size_t index, SocketStep step) {
    switch (step) {
      case SocketStep::kDone:
        return AttemptEnd::kConnected;
      case SocketStep::kWaiting:
        return AttemptEnd::kPending;
      case SocketStep::kRefused:
        anyRefused_ = true;
        break;
      case SocketStep::kFailed:
        break;
    }
    SocketClose(std::exchange(sockets_[index], kNoSocket));
    return AttemptEnd::kFailed;
  }

  const std::vector<SocketAddress>& addresses_;
  std::vector<SocketHandle> sockets_;  // kNoSocket: not begun, or failed
  std::int64_t deadline_;
  bool anyRefused_ = false;
};

// Why a race that no attempt won was lost: at the deadline, or with every
// attempt failed, refused by at least one or by none.
ConnectFailure LostRace(bool deadlinePassed, bool anyRefused) {
  if (deadlinePassed) return ConnectFailure::kTimedOut;
  return anyRefused ? ConnectFailure::kRefused : ConnectFailure::kUnreachable;
}

}  // namespace

Connection* ConnectToAnyAddress(const std::vector<SocketAddress>& addresses,
                                std::int64_t deadline, ConnectFailure* why,
                                SocketAddress* winner) {
  Attempts attempts(addresses, deadline);
  const std::optional<std::size_t> won =
      RaceAttempts(addresses.size(), attempts);
  if (!won) {
    if (why != nullptr) {
      *why = LostRace(attempts.DeadlinePassed(), attempts.AnyRefused());
    }
    return nullptr;
  }
  if (winner != nullptr) {
    *winner = addresses[*won];
  }
  return new Connection{SocketLayer(attempts.Take(*won))};
}

Connection* OpenConnection(const std::string& host, std::uint16_t port,
                           std::int64_t deadline, ConnectFailure* why) {
  std::vector<SocketAddress> addresses;
  const LookupEnd found = LookUpName(host, port, deadline, addresses);
  if (found != LookupEnd::kFound) {
    if (why != nullptr) {
      *why = found == LookupEnd::kTimedOut ? ConnectFailure::kTimedOut
                                           : ConnectFailure::kNoAddress;
    }
    return nullptr;
  }
  static LastWinner<SocketAddress> lastWinner;
  lastWinner.PutFirst(host, addresses);
  SocketAddress winner;
  Connection* connection =
      ConnectToAnyAddress(addresses, deadline, why, &winner);
  if (connection != nullptr) {
    lastWinner.Remember(host, winner);
  }
  return connection;
}

void AbandonConnections() {
  gConnectionsAbandoned.store(true, std::memory_order_relaxed);
}

}  // namespace platform
