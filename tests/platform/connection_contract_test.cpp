// What every backend's connections promise through the seam, one source
// linked into each backend's tests (POSIX natively, Win32 under Wine).
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "tests/support/scripted_server.h"

namespace {

class ConnectionContract : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::StartSockets()); }
  void TearDown() override { platform::EndSockets(); }
};

TEST_F(ConnectionContract, SaysWhyNoConnectionWasMade) {
  const std::uint16_t unused = test_server::UnusedPort();
  const struct {
    const char* host;
    platform::ConnectFailure why;
  } cases[] = {
      {"", platform::ConnectFailure::kNoAddress},
      {"255.255.255.255", platform::ConnectFailure::kNoAddress},
      {"127.0.0.1", platform::ConnectFailure::kRefused},
  };
  for (const auto& c : cases) {
    platform::ConnectFailure why = platform::ConnectFailure::kNone;
    EXPECT_EQ(platform::OpenConnection(c.host, unused,
                                       platform::MonotonicSeconds() + 10, &why),
              nullptr)
        << c.host;
    EXPECT_EQ(why, c.why) << c.host;
  }
}

}  // namespace
