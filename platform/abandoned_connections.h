// Whether AbandonConnections was called: every wait on a connection looks at
// it with its deadline.
#pragma once

#include <atomic>

namespace platform {

inline std::atomic<bool> gConnectionsAbandoned{false};

inline bool ConnectionsAbandoned() {
  return gConnectionsAbandoned.load(std::memory_order_relaxed);
}

}  // namespace platform
