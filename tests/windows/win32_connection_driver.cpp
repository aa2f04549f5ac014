// The Win32 side of the connection contract, under Wine: the TLS server is
// tls_fixtures.py's "good" one on the Linux side, whose port comes in
// QUORVEL_TLS_SERVERS ("name=port ...") and whose CA trust_test_ca.exe has
// made a root of the Wine prefix (scripts/test-steps/50-windows.sh does both).
#include <sstream>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
#include "tests/platform/connection_driver.h"

namespace connection_driver {

std::uint16_t TrustedTlsServerPort() {
  std::istringstream list(platform::EnvironmentVariable("QUORVEL_TLS_SERVERS"));
  std::string entry;
  while (list >> entry) {
    if (entry.rfind("good=", 0) == 0) {
      return static_cast<std::uint16_t>(std::stoi(entry.substr(5)));
    }
  }
  return 0;
}

int OpenHandleCount() {
  DWORD count = 0;
  return GetProcessHandleCount(GetCurrentProcess(), &count)
             ? static_cast<int>(count)
             : -1;
}

bool HandleCountIsExact() { return false; }

}  // namespace connection_driver
