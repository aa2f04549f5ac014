#include "tests/support/loopback_listener.h"

#include <cstring>

#ifdef _WIN32
namespace {
// On Windows, sockets close with closesocket and FIONBIO turns on non-blocking mode; the POSIX
// branch below does the same with close and O_NONBLOCK.
void CloseNative(test_listener::Native s) { closesocket(s); }
constexpr test_listener::Native kNoSocket = INVALID_SOCKET;
void SetNonBlocking(test_listener::Native s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
}
}  // namespace
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <unistd.h>

#include <filesystem>
namespace {
void CloseNative(test_listener::Native s) { close(s); }
constexpr test_listener::Native kNoSocket = -1;
void SetNonBlocking(test_listener::Native s) {
  fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
}
}  // namespace
#endif

namespace test_listener {
namespace {

// True when s becomes ready within milliseconds: readable, or (forWriting)
// writable or failed.
bool Ready(Native s, bool forWriting, int milliseconds) {
  // The socket is also watched for failure because a failed non-blocking connect shows as writable
  // on POSIX but in the exception set on Windows. 1500 ms becomes a timeval of 1 s and 500000 µs.
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(s, &failed);
  timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return select(static_cast<int>(s) + 1, forWriting ? nullptr : &set,
                forWriting ? &set : nullptr, &failed, &wait) > 0;
}

}  // namespace

LoopbackListener::LoopbackListener(int family, std::uint16_t port, int backlog)
    : socket_(socket(family, SOCK_STREAM, 0)) {
  if (socket_ == kNoSocket) {
    return;
  }
  if (family == AF_INET6) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr.s6_addr[15] = 1;  // ::1
    address.sin6_port = htons(port);
    std::memcpy(&address_, &address, sizeof address);
    length_ = sizeof address;
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::memcpy(&address_, &address, sizeof address);
    length_ = sizeof address;
  }
  // getsockname overwrites address_ with the bound address, so Port reports the port the system
  // chose when 0 was asked; a copy of the length is passed because getsockname rewrites it. The
  // chain stops at the first failing call.
  socklen_t length = length_;
  ok_ = bind(socket_, reinterpret_cast<sockaddr*>(&address_), length_) == 0 &&
        listen(socket_, backlog) == 0 &&
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address_), &length) ==
            0;
}

LoopbackListener::~LoopbackListener() {
  if (socket_ != kNoSocket) {
    CloseNative(socket_);
  }
}

std::uint16_t LoopbackListener::Port() const {
  return ntohs(address_.ss_family == AF_INET6
                   ? reinterpret_cast<const sockaddr_in6&>(address_).sin6_port
                   : reinterpret_cast<const sockaddr_in&>(address_).sin_port);
}

// Waits for a pending connection, takes it and closes it at once; false on a timeout or a failed
// accept.
bool LoopbackListener::AcceptOne(int milliseconds) {
  if (!Ready(socket_, false, milliseconds)) {
    return false;
  }
  const Native peer = accept(socket_, nullptr, nullptr);
  if (peer == kNoSocket) {
    return false;
  }
  CloseNative(peer);
  return true;
}

DeadListener::DeadListener(int family, std::uint16_t port)
    : listener_(family, port, 0) {
  // The queue's length for a backlog of 0 is the system's to choose: fill
  // until a connection hangs.
  for (int tries = 0; listener_.Ok() && tries < 16 && !ok_; ++tries) {
    // Each filler stays open in fillers_ until destruction, holding its place in the queue; the
    // non-blocking connect returns at once and Ready reads its outcome.
    const Native filler = socket(family, SOCK_STREAM, 0);
    if (filler == kNoSocket) {
      return;
    }
    fillers_.push_back(filler);
    SetNonBlocking(filler);
    connect(filler, reinterpret_cast<const sockaddr*>(&listener_.Address()),
            listener_.AddressLength());
    // Half a second without an answer: the SYN was dropped. The first
    // retransmission comes only after a second, and finds the queue full.
    ok_ = !Ready(filler, true, 500);
    if (!ok_) {
      // Refused rather than queued: this system does not drop.
      int error = 0;
      socklen_t length = sizeof error;
      getsockopt(filler, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                 &length);
      // A zero error means the connection was queued, so the loop tries another filler.
      if (error != 0) {
        return;
      }
    }
  }
}

DeadListener::~DeadListener() {
  for (const Native filler : fillers_) {
    CloseNative(filler);
  }
}

// Counts the entries of /proc/self/fd; -1 when the listing fails or on Windows.
int OpenDescriptorCount() {
#ifdef _WIN32
  return -1;  // Wine's own handles come and go
#else
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
       !error && entry != end; entry.increment(error)) {
    ++count;
  }
  return error ? -1 : count;
#endif
}

// True when getaddrinfo finds at least one stream address of the given family for name; port 80
// only completes the query. The list is freed only on success, the one case in which it is
// returned.
bool ResolvesToFamily(const char* name, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, "80", &hints, &found) != 0) {
    return false;
  }
  freeaddrinfo(found);
  return true;
}

}  // namespace test_listener
