// Finding the addresses of a host name, written once for both backends over
// the resolver both systems share (getaddrinfo). The resolver has no time-out
// of its own that a caller can set, so it runs on a thread of its own and the
// caller waits only until its deadline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/win32/win32_api.h"
#else
#include <sys/socket.h>
#endif

namespace platform {

#ifdef _WIN32
using AddressLength = int;
#else
using AddressLength = socklen_t;
#endif

// One address of a name, as the resolver gave it; zeroed past its length.
struct SocketAddress {
  sockaddr_storage storage{};
  AddressLength length = 0;
};

enum class LookupEnd {
  kFound,      // at least one address
  kNoAddress,  // the name is unknown, or has no address a server can have
  kTimedOut,   // the resolver had not answered by the deadline
};

// The TCP addresses of host (a name, a dotted IPv4 address, or an IPv6
// address without brackets) for port, in the resolver's order, into
// addresses. An empty host is no name (the resolver would answer with this
// machine's own addresses), and 255.255.255.255, what an unreadable dotted
// address used to stand for, is never a server's.
LookupEnd LookUpName(const std::string& host, std::uint16_t port,
                     std::int64_t deadline,
                     std::vector<SocketAddress>& addresses);

// The address bytes of an IPv4 or IPv6 literal (without brackets); empty for
// a name.
std::string AddressLiteral(const std::string& host);

}  // namespace platform
