// Downloads that wait out the 10-second read time-out.
#include "tests/check/fetch_fixture.h"

namespace {

using test_server::Hold;
using test_server::ScriptedServer;
using test_server::Send;

using test_server::kLongestWait;
using test_server::kShortestWait;

TEST_F(FetchTest, GivesUpOnAServerThatNeverAnswers) {
  ScriptedServer server({Hold()});
  EXPECT_EQ(Fetch(server.Url("/f.txt")), 0);
  EXPECT_GE(Seconds(), kShortestWait);
  EXPECT_LT(Seconds(), kLongestWait);
  EXPECT_EQ(TargetContent(), "<none>");
}

// Only the close ends such a body: silence leaves it cut off.
TEST_F(FetchTest, FailsAnEndOfSendingBodyWhenNothingMoreComes) {
  ScriptedServer server({Send("HTTP/1.1 200 OK\r\n\r\npartial"), Hold()});
  EXPECT_EQ(Fetch(server.Url("/f.txt")), 0);
  EXPECT_GE(Seconds(), kShortestWait);
  EXPECT_LT(Seconds(), kLongestWait);
  EXPECT_EQ(TargetContent(), "<none>");
}

}  // namespace
