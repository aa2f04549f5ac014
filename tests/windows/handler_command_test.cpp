// The command line a web address goes to its scheme's handler with; a pure
// text rule, so it runs on every system.
#include "platform/win32/handler_command.h"

#include <gtest/gtest.h>

namespace {

using platform::win32::HandlerCommandLine;

TEST(HandlerCommand, TheAddressTakesThePlaceTheShellWouldGiveIt) {
  const std::string address = "https://x.example/a?b=%41&c";
  const struct {
    const char* command;
    std::string line;
  } cases[] = {
      {"\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"",
       "\"C:\\windows\\system32\\winebrowser.exe\" \"" + address + "\""},
      {"\"C:\\Edge\\msedge.exe\" --single-argument %1",
       "\"C:\\Edge\\msedge.exe\" --single-argument " + address},
      {"firefox.exe -osint -url \"%L\"",
       "firefox.exe -osint -url \"" + address + "\""},
      {"b.exe %l %* %2 100%%", "b.exe " + address + "   100%"},
      {"\"C:\\b.exe\"", "\"C:\\b.exe\" \"" + address + "\""},
      {"b.exe -new %", "b.exe -new % \"" + address + "\""},
      {"", " \"" + address + "\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HandlerCommandLine(c.command, address), c.line) << c.command;
  }
}

}  // namespace
