/*
 * Finds the TCP addresses of a host name through getaddrinfo, run by CallWithin so that the caller
 * waits only until its deadline, and reads IPv4 or IPv6 literals into raw address bytes. Resolve
 * copies each usable entry out of the resolver's linked list before freeing it. LookUpName turns
 * that outcome into a LookupEnd.
 */
#include "platform/name_lookup.h"

#include <cstring>
#include <optional>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#endif

#include "platform/call_within.h"
#include "platform/connection_layer.h"
#include "platform/happy_eyeballs.h"
#include "platform/platform.h"

namespace platform {
namespace {

bool IsBroadcast(const addrinfo& address) {
  return address.ai_family == AF_INET &&
         reinterpret_cast<const sockaddr_in*>(address.ai_addr)
                 ->sin_addr.s_addr == INADDR_NONE;
}

// The resolver's answer, copied out of its list; empty when it found none.
std::vector<SocketAddress> Resolve(const std::string& host,
                                   std::uint16_t port) {
  // AF_UNSPEC asks for both IPv6 and IPv4. Fixing the socket type and protocol keeps the resolver
  // from listing each address once per socket type.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::vector<SocketAddress> addresses;
  // The port goes in as decimal text, so 443 becomes "443". On failure found was not filled in, so
  // nothing is freed.
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) !=
      0) {
    return addresses;
  }
  for (const addrinfo* address = found; address != nullptr;
       address = address->ai_next) {
    // Entries longer than sockaddr_storage are skipped, so the memcpy always fits; the rest of
    // storage stays zero from its initialiser.
    if (!IsBroadcast(*address) &&
        address->ai_addrlen <= sizeof(sockaddr_storage)) {
      SocketAddress& copy = addresses.emplace_back();
      std::memcpy(&copy.storage, address->ai_addr, address->ai_addrlen);
      copy.length = static_cast<AddressLength>(address->ai_addrlen);
    }
  }
  freeaddrinfo(found);
  return addresses;
}

}  // namespace

LookupEnd LookUpName(const std::string& host, std::uint16_t port,
                     std::int64_t deadline,
                     std::vector<SocketAddress>& addresses) {
  if (host.empty()) {
    return LookupEnd::kNoAddress;
  }
  // The thread gets its own copy of the name: the caller may be long gone
  // when a deaf resolver finally gives up.
  std::optional<std::vector<SocketAddress>> found =
      CallWithin<std::vector<SocketAddress>>(
          [host, port] { return Resolve(host, port); },
          [deadline] { return DeadlinePassed(deadline); },
          static_cast<int>(kDeadlineLookMilliseconds));
  // An empty optional from CallWithin is reported as a time-out.
  if (!found) {
    return LookupEnd::kTimedOut;
  }
  addresses = std::move(*found);
  // The vector is empty when the resolver failed or gave only broadcast entries.
  return addresses.empty() ? LookupEnd::kNoAddress : LookupEnd::kFound;
}

std::string AddressLiteral(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  if (inet_pton(AF_INET, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), sizeof(in_addr));
  }
  if (inet_pton(AF_INET6, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), sizeof(in6_addr));
  }
  return {};
}

}  // namespace platform
