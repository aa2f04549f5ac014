// Loopback listeners for the connection tests and the bench, on POSIX and
// Winsock 2 alike: a live one, and a dead one that never answers.
#pragma once

#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/socket.h>
#endif

namespace test_listener {

#ifdef _WIN32
using Native = SOCKET;
#else
using Native = int;
#endif

// A socket listening on family's loopback address (AF_INET: 127.0.0.1,
// AF_INET6: ::1), at port or, when port is 0, an ephemeral one. Ok() is
// false when the system refused (say, no IPv6).
class LoopbackListener {
 public:
  explicit LoopbackListener(int family, std::uint16_t port = 0,
                            int backlog = 16);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool Ok() const { return ok_; }
  std::uint16_t Port() const;
  const sockaddr_storage& Address() const { return address_; }
  int AddressLength() const { return length_; }

  // Takes one connection that arrives within milliseconds and closes it;
  // false when none came.
  bool AcceptOne(int milliseconds);

 private:
  friend class DeadListener;
  Native socket_;
  sockaddr_storage address_{};
  int length_ = 0;
  bool ok_ = false;
};

// A loopback address whose SYNs go unanswered: a listener with the smallest
// accept queue, filled with connections it never accepts, so that the
// system drops every further SYN (Linux does; Windows may refuse instead).
// Ok() only once a probe connection has been seen to hang.
class DeadListener {
 public:
  explicit DeadListener(int family, std::uint16_t port = 0);
  ~DeadListener();
  DeadListener(const DeadListener&) = delete;
  DeadListener& operator=(const DeadListener&) = delete;

  bool Ok() const { return ok_; }
  std::uint16_t Port() const { return listener_.Port(); }
  const sockaddr_storage& Address() const { return listener_.Address(); }
  int AddressLength() const { return listener_.AddressLength(); }

 private:
  LoopbackListener listener_;
  std::vector<Native> fillers_;  // connections nobody accepts
  bool ok_ = false;
};

// Opened descriptors or handles of this process, where the system tells
// (Linux: /proc/self/fd); -1 elsewhere.
int OpenDescriptorCount();

// Whether the resolver gives name an address of family (localhost may
// stand for one family alone, as the hosts file has it).
bool ResolvesToFamily(const char* name, int family);

}  // namespace test_listener
