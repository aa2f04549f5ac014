// TCP connections over Winsock 2: the socket operations under
// open_connection.cpp (every address raced by Happy Eyeballs within the
// deadline), and the non-blocking sends and receives; TLS, when started,
// sits on top (tls.cpp).
//   Attempts                          the Happy Eyeballs race's sockets
//   ReceivePlain, WaitForSocket,
//   SendAll                           the socket's waits, bounded by deadlines
//   ConnectToAnyAddress, PeerAddress  the operations open_connection.cpp uses
//   SendAllBytes, ReceiveSomeBytes,
//   CloseConnection                   the seam, plain or over tls.cpp
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/abandoned_connections.h"
#include "platform/happy_eyeballs.h"
#include "platform/platform.h"
#include "platform/win32/connection.h"
#include "platform/win32/win32_api.h"

namespace platform {
namespace {

// WSAStartup counts its calls; the layer is started once and released once,
// however often a check asks for it.
bool socketsStarted = false;

// The longest single wait between two looks at the clock.
constexpr long kLookMicroseconds = kDeadlineLookMilliseconds * 1000;

int ClampedCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                   : static_cast<int>(count);
}

bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline || ConnectionsAbandoned();
}

// The attempts of one OpenConnection: a non-blocking socket for each
// address begun, until the race is over.
class Attempts {
 public:
  Attempts(const std::vector<SocketAddress>& addresses, std::int64_t deadline)
      : addresses_(addresses),
        sockets_(addresses.size(), INVALID_SOCKET),
        deadline_(deadline) {}
  ~Attempts() {
    for (const SOCKET socket : sockets_) {
      if (socket != INVALID_SOCKET) {
        closesocket(socket);
      }
    }
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  // The winner's socket, kept from the closing of the others.
  SOCKET Take(std::size_t index) {
    return std::exchange(sockets_[index], INVALID_SOCKET);
  }

  // The stagger needs a finer clock than MonotonicSeconds().
  std::int64_t Milliseconds() const {
    return static_cast<std::int64_t>(GetTickCount64());
  }

  bool DeadlinePassed() const { return platform::DeadlinePassed(deadline_); }

  bool AnyRefused() const { return anyRefused_; }

  AttemptEnd Begin(std::size_t index) {
    const SocketAddress& address = addresses_[index];
    const SOCKET socket =
        ::socket(address.storage.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET) {
      return AttemptEnd::kFailed;
    }
    sockets_[index] = socket;
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0) {
      Drop(index);
      return AttemptEnd::kFailed;
    }
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address.storage),
                address.length) == 0) {
      return AttemptEnd::kConnected;
    }
    const int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
      return AttemptEnd::kPending;
    }
    NoteFailure(error);
    Drop(index);
    return AttemptEnd::kFailed;
  }

  // One select over every pending attempt: a connect that succeeded shows
  // in the write set, one that failed only in the exception set. One
  // attempt begins each 250 ms of the caller's 10 seconds at most, well
  // within FD_SETSIZE.
  template <typename Ended>
  void Wait(std::int64_t milliseconds, Ended ended) {
    fd_set connected;
    fd_set failed;
    FD_ZERO(&connected);
    FD_ZERO(&failed);
    for (const SOCKET socket : sockets_) {
      if (socket != INVALID_SOCKET) {
        FD_SET(socket, &connected);
        FD_SET(socket, &failed);
      }
    }
    if (connected.fd_count == 0) {
      // select refuses empty sets; nothing is pending but the next start.
      Sleep(static_cast<DWORD>(milliseconds));
      return;
    }
    timeval look{0, static_cast<long>(milliseconds * 1000)};
    // The first argument is ignored by Winsock.
    if (select(0, nullptr, &connected, &failed, &look) <= 0) {
      return;
    }
    for (std::size_t index = 0; index < sockets_.size(); ++index) {
      const SOCKET socket = sockets_[index];
      if (socket == INVALID_SOCKET) {
        continue;
      }
      if (FD_ISSET(socket, &failed)) {
        // The exception set says only that it failed; SO_ERROR says how.
        int error = 0;
        int length = sizeof error;
        getsockopt(socket, SOL_SOCKET, SO_ERROR,
                   reinterpret_cast<char*>(&error), &length);
        NoteFailure(error);
        Drop(index);
        ended(index, false);
      } else if (FD_ISSET(socket, &connected)) {
        ended(index, true);
      }
    }
  }

 private:
  void Drop(std::size_t index) {
    closesocket(sockets_[index]);
    sockets_[index] = INVALID_SOCKET;
  }

  void NoteFailure(int error) {
    anyRefused_ = anyRefused_ || error == WSAECONNREFUSED;
  }

  const std::vector<SocketAddress>& addresses_;
  std::vector<SOCKET> sockets_;  // INVALID_SOCKET: not begun, or failed
  std::int64_t deadline_;
  bool anyRefused_ = false;
};

Received ReceivePlain(SOCKET socket, char* buffer, std::size_t most,
                      std::int64_t deadline) {
  while (true) {
    // The deadline comes first, so that one deadline bounds several reads
    // even while bytes keep coming.
    if (DeadlinePassed(deadline)) {
      return {ReceiveEnd::kTimedOut, 0};
    }
    if (most == 0) {
      return {ReceiveEnd::kBytes, 0};
    }
    const int received = recv(socket, buffer, ClampedCount(most), 0);
    if (received > 0) {
      return {ReceiveEnd::kBytes, static_cast<std::size_t>(received)};
    }
    if (received == 0) {
      return {ReceiveEnd::kClosed, 0};
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      return {ReceiveEnd::kFailed, 0};
    }
    switch (win32::WaitForSocket(socket, false, deadline)) {
      case win32::SocketWait::kTimedOut:
        return {ReceiveEnd::kTimedOut, 0};
      case win32::SocketWait::kFailed:
        return {ReceiveEnd::kFailed, 0};
      case win32::SocketWait::kReady:
        break;
    }
  }
}

}  // namespace

namespace win32 {

SocketWait WaitForSocket(SOCKET socket, bool forWriting,
                         std::int64_t deadline) {
  while (!DeadlinePassed(deadline)) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    // A failed connect shows only in the exception set.
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval look{0, kLookMicroseconds};
    // The first argument is ignored by Winsock.
    const int count = select(0, forWriting ? nullptr : &ready,
                             forWriting ? &ready : nullptr, &failed, &look);
    if (count == SOCKET_ERROR) {
      return SocketWait::kFailed;
    }
    if (count > 0) {
      return FD_ISSET(socket, &failed) ? SocketWait::kFailed
                                       : SocketWait::kReady;
    }
  }
  return SocketWait::kTimedOut;
}

bool SendAll(SOCKET socket, const char* bytes, std::size_t count,
             std::int64_t deadline) {
  while (count > 0) {
    const int sent = send(socket, bytes, ClampedCount(count), 0);
    if (sent > 0) {
      bytes += sent;
      count -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
      return false;
    }
    if (WaitForSocket(socket, true, deadline) != SocketWait::kReady) {
      return false;
    }
  }
  return true;
}

}  // namespace win32

bool StartSockets() {
  if (!socketsStarted) {
    WSADATA data;
    socketsStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  return socketsStarted;
}

void EndSockets() {
  if (socketsStarted) {
    WSACleanup();
    socketsStarted = false;
  }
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
  Connection* connection = new Connection;
  connection->socket = attempts.Take(*winner);
  return connection;
}

bool PeerAddress(const Connection& connection, SocketAddress& peer) {
  peer = SocketAddress{};
  peer.length = sizeof peer.storage;
  return getpeername(connection.socket,
                     reinterpret_cast<sockaddr*>(&peer.storage),
                     &peer.length) == 0;
}

bool SendAllBytes(Connection* connection, const char* bytes, std::size_t count,
                  std::int64_t deadline) {
  if (connection->tls != nullptr) {
    return win32::SendAllOverTls(*connection, bytes, count, deadline);
  }
  return win32::SendAll(connection->socket, bytes, count, deadline);
}

Received ReceiveSomeBytes(Connection* connection, char* buffer,
                          std::size_t most, std::int64_t deadline) {
  if (connection->tls != nullptr) {
    return win32::ReceiveOverTls(*connection, buffer, most, deadline);
  }
  return ReceivePlain(connection->socket, buffer, most, deadline);
}

void CloseConnection(Connection* connection) {
  if (connection == nullptr) {
    return;
  }
  if (connection->tls != nullptr) {
    win32::EndTls(*connection);
  }
  closesocket(connection->socket);
  delete connection;
}

}  // namespace platform
