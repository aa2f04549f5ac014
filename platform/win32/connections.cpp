// TCP connections over Winsock 2: name look-up, a connect bounded by its
// deadline, and the non-blocking sends and receives; TLS, when started,
// sits on top (tls.cpp).
#include <climits>
#include <string>

#include "platform/platform.h"
#include "platform/win32/connection.h"
#include "platform/win32/win32_api.h"

namespace platform {
namespace {

// WSAStartup counts its calls; the layer is started once and released once,
// however often a check asks for it.
bool socketsStarted = false;

// The longest single wait between two looks at the clock.
constexpr long kLookMicroseconds = 100 * 1000;

int ClampedCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                   : static_cast<int>(count);
}

bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline;
}

// A connected non-blocking socket to one address, or INVALID_SOCKET.
SOCKET ConnectToAddress(const addrinfo& address, std::int64_t deadline) {
  const SOCKET socket =
      ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
  if (socket == INVALID_SOCKET) {
    return INVALID_SOCKET;
  }
  u_long nonBlocking = 1;
  bool connected = ioctlsocket(socket, FIONBIO, &nonBlocking) == 0 &&
                   connect(socket, address.ai_addr,
                           static_cast<int>(address.ai_addrlen)) == 0;
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK &&
      win32::WaitForSocket(socket, true, deadline) ==
          win32::SocketWait::kReady) {
    int error = 0;
    int length = sizeof error;
    connected = getsockopt(socket, SOL_SOCKET, SO_ERROR,
                           reinterpret_cast<char*>(&error), &length) == 0 &&
                error == 0;
  }
  if (!connected) {
    closesocket(socket);
    return INVALID_SOCKET;
  }
  return socket;
}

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

Connection* OpenConnection(const std::string& host, std::uint16_t port,
                           std::int64_t deadline) {
  // An empty name would make getaddrinfo answer with this machine's own
  // addresses.
  if (host.empty()) {
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) !=
      0) {
    return nullptr;
  }
  // Every address in the order the look-up gives them, until one answers.
  SOCKET socket = INVALID_SOCKET;
  for (const addrinfo* address = found;
       address != nullptr && socket == INVALID_SOCKET &&
       !DeadlinePassed(deadline);
       address = address->ai_next) {
    socket = ConnectToAddress(*address, deadline);
  }
  freeaddrinfo(found);
  if (socket == INVALID_SOCKET) {
    return nullptr;
  }
  Connection* connection = new Connection;
  connection->socket = socket;
  return connection;
}

long SendSomeBytes(Connection* connection, const char* bytes,
                   std::size_t count) {
  if (connection->tls != nullptr) {
    return win32::SendOverTls(*connection, bytes, count);
  }
  const int sent = send(connection->socket, bytes, ClampedCount(count), 0);
  if (sent != SOCKET_ERROR) {
    return sent;
  }
  return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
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
