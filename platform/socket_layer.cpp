// The bottom layer of every connection, written once over the socket
// operations of socket_operations.h; and the seam's sends, receives and
// close, which speak to whichever layer is on top.
#include <memory>
#include <vector>

#include "platform/connection_layer.h"
#include "platform/happy_eyeballs.h"

namespace platform {
namespace {

enum class Readiness { kReady, kTimedOut, kFailed };

// Waits until socket is ready, looking at the deadline between waits: it
// counts whole seconds and so cannot be waited on directly.
Readiness WaitForSocket(SocketHandle socket, bool forWriting,
                        std::int64_t deadline) {
  std::vector<SocketWatch> watched{{socket, forWriting}};
  while (!DeadlinePassed(deadline)) {
    if (!SocketWait(watched, kDeadlineLookMilliseconds)) {
      return Readiness::kFailed;
    }
    if (watched[0].ready) {
      return Readiness::kReady;
    }
  }
  return Readiness::kTimedOut;
}

class Socket final : public ConnectionLayer {
 public:
  explicit Socket(SocketHandle socket) : socket_(socket) {}
  ~Socket() override { SocketClose(socket_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool SendAll(const char* bytes, std::size_t count,
               std::int64_t deadline) override {
    while (count > 0) {
      const SocketResult sent = SocketSend(socket_, bytes, count);
      if (sent.step == SocketStep::kDone && sent.count > 0) {
        bytes += sent.count;
        count -= sent.count;
      } else if (sent.step == SocketStep::kFailed ||
                 WaitForSocket(socket_, true, deadline) != Readiness::kReady) {
        return false;
      }
    }
    return true;
  }

  Received ReceiveSome(char* buffer, std::size_t most,
                       std::int64_t deadline) override {
    // The deadline comes first, so that one deadline bounds several reads
    // even while bytes keep coming.
    while (!DeadlinePassed(deadline)) {
      if (most == 0) {
        return {ReceiveEnd::kBytes, 0};
      }
      const SocketResult received = SocketReceive(socket_, buffer, most);
      if (received.step == SocketStep::kDone) {
        return received.count > 0 ? Received{ReceiveEnd::kBytes, received.count}
                                  : Received{ReceiveEnd::kClosed, 0};
      }
      if (received.step != SocketStep::kWaiting ||
          WaitForSocket(socket_, false, deadline) == Readiness::kFailed) {
        return {ReceiveEnd::kFailed, 0};
      }
    }
    return {ReceiveEnd::kTimedOut, 0};
  }

 private:
  SocketHandle socket_;
};

}  // namespace

std::unique_ptr<ConnectionLayer> SocketLayer(SocketHandle socket) {
  return std::make_unique<Socket>(socket);
}

bool SendAllBytes(Connection* connection, const char* bytes, std::size_t count,
                  std::int64_t deadline) {
  return connection->top->SendAll(bytes, count, deadline);
}

Received ReceiveSomeBytes(Connection* connection, char* buffer,
                          std::size_t most, std::int64_t deadline) {
  return connection->top->ReceiveSome(buffer, most, deadline);
}

void CloseConnection(Connection* connection) {
  // The layers close from the top down.
  delete connection;
}

}  // namespace platform
