// A connection as a stack of layers, each over the one below through the
// same small interface: the socket at the bottom (socket_layer.cpp, over
// each system's socket operations), TLS over whatever is below it (OpenSSL
// on Linux, SChannel on Windows), the proxy's tunnel (check/proxy_tunnel.cpp,
// which speaks HTTP). The seam's calls speak only to the top layer, and no
// layer knows what lies under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/abandoned_connections.h"
#include "platform/platform.h"
#include "platform/socket_operations.h"

namespace platform {

// Abandoned connections count as past every deadline, so that each wait
// ends at its next look at the clock.
inline bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline || ConnectionsAbandoned();
}

class ConnectionLayer {
 public:
  // Closes this layer, then those below it.
  virtual ~ConnectionLayer() = default;
  // SendAllBytes and ReceiveSomeBytes of platform.h, for this layer. A
  // deadline already passed still sends what can go without a wait.
  virtual bool SendAll(const char* bytes, std::size_t count,
                       std::int64_t deadline) = 0;
  virtual Received ReceiveSome(char* buffer, std::size_t most,
                               std::int64_t deadline) = 0;
};

// The bottom layer: a connected non-blocking socket, closed with the layer.
std::unique_ptr<ConnectionLayer> SocketLayer(SocketHandle socket);

}  // namespace platform

struct platform::Connection {
  std::unique_ptr<ConnectionLayer> top;
};

namespace platform {

// Puts a Layer made over connection's top layer on top of it, and gives it
// for its start (a handshake, a tunnel's request): it closes with the
// connection whether that start succeeds or not.
template <class Layer>
Layer& PutOnTop(Connection* connection) {
  auto layer = std::make_unique<Layer>(std::move(connection->top));
  Layer& placed = *layer;
  connection->top = std::move(layer);
  return placed;
}

}  // namespace platform
