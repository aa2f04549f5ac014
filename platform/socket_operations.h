// The socket operations each backend gives the connection code written once
// for both (open_connection.cpp), under the same names on every system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/name_lookup.h"
#include "platform/platform.h"

namespace platform {

// A connection to whichever of addresses answers first, tried in their order
// by Happy Eyeballs (happy_eyeballs.h) until deadline; nullptr when none
// does, and then why, when given, says why not.
Connection* ConnectToAnyAddress(const std::vector<SocketAddress>& addresses,
                                std::int64_t deadline,
                                ConnectFailure* why = nullptr);

// Why a race that no attempt won was lost: at the deadline, or with every
// attempt failed, refused by at least one or by none.
inline ConnectFailure LostRace(bool deadlinePassed, bool anyRefused) {
  if (deadlinePassed) return ConnectFailure::kTimedOut;
  return anyRefused ? ConnectFailure::kRefused : ConnectFailure::kUnreachable;
}

// The address a connection reached; false when the system cannot say.
bool PeerAddress(const Connection& connection, SocketAddress& peer);

}  // namespace platform
