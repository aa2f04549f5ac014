// The POSIX side of the connection contract: the TLS server is the scripted
// one, in this process, trusted as the only root.
#include <string>

#include "tests/platform/connection_driver.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/test_certificates.h"
#include "tests/support/tls_scripted_server.h"

namespace connection_driver {

std::uint16_t TrustedTlsServerPort() {
  const test_server::TestCertificates& certificates =
      test_server::SharedTestCertificates();
  test_server::TrustOnlyTestRoot(certificates);
  static test_server::TlsScriptedServer server(
      {certificates.good}, {test_server::Send("HTTP/1.0 200 OK\r\n\r\n"),
                            test_server::Send("line of the answer\n", 2000)});
  return server.Port();
}

int OpenHandleCount() { return test_listener::OpenDescriptorCount(); }

bool HandleCountIsExact() { return true; }

}  // namespace connection_driver
