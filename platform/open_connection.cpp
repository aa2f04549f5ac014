// Opening a connection by name, the same on every system: the name looked up
// within the deadline, the address that won last time for it put first, and
// every address raced.
#include <string>
#include <vector>

#include "platform/abandoned_connections.h"
#include "platform/happy_eyeballs.h"
#include "platform/name_lookup.h"
#include "platform/platform.h"
#include "platform/socket_operations.h"

namespace platform {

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
  Connection* connection = ConnectToAnyAddress(addresses, deadline, why);
  SocketAddress peer;
  if (connection != nullptr && PeerAddress(*connection, peer)) {
    lastWinner.Remember(host, peer);
  }
  return connection;
}

void AbandonConnections() {
  gConnectionsAbandoned.store(true, std::memory_order_relaxed);
}

}  // namespace platform
