// Opening a connection by name, the same on every system: the name looked up
// within the deadline, the address that won last time for it put first, and
// every address raced.
#include <string>
#include <vector>

#include "platform/happy_eyeballs.h"
#include "platform/name_lookup.h"
#include "platform/platform.h"
#include "platform/socket_operations.h"

namespace platform {

Connection* OpenConnection(const std::string& host, std::uint16_t port,
                           std::int64_t deadline) {
  std::vector<SocketAddress> addresses;
  if (LookUpName(host, port, deadline, addresses) != LookupEnd::kFound) {
    return nullptr;
  }
  static LastWinner<SocketAddress> lastWinner;
  lastWinner.PutFirst(host, addresses);
  Connection* connection = ConnectToAnyAddress(addresses, deadline);
  SocketAddress peer;
  if (connection != nullptr && PeerAddress(*connection, peer)) {
    lastWinner.Remember(host, peer);
  }
  return connection;
}

}  // namespace platform
