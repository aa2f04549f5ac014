// Reading and writing through the connection seam in the connection tests.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace connection_reads {

inline const char* EndName(platform::ReceiveEnd end) {
  switch (end) {
    case platform::ReceiveEnd::kBytes:
      return "bytes";
    case platform::ReceiveEnd::kClosed:
      return "closed";
    case platform::ReceiveEnd::kTimedOut:
      return "timed out";
    case platform::ReceiveEnd::kFailed:
      return "failed";
  }
  return "?";
}

// Everything up to the first end other than bytes, at most `most` a read.
struct Drained {
  std::string bytes;
  platform::ReceiveEnd end;
};
inline Drained ReceiveAll(platform::Connection* connection, std::size_t most,
                          std::int64_t deadline) {
  Drained drained{"", platform::ReceiveEnd::kBytes};
  std::vector<char> buffer(most);
  while (true) {
    const platform::Received received =
        platform::ReceiveSomeBytes(connection, buffer.data(), most, deadline);
    if (received.end != platform::ReceiveEnd::kBytes) {
      drained.end = received.end;
      return drained;
    }
    EXPECT_GT(received.count, 0u);
    EXPECT_LE(received.count, most);
    drained.bytes.append(buffer.data(), received.count);
  }
}

// Sends text within 10 seconds.
inline bool SendText(platform::Connection* connection,
                     const std::string& text) {
  return platform::SendAllBytes(connection, text.data(), text.size(),
                                platform::MonotonicSeconds() + 10);
}

}  // namespace connection_reads
