// The scripted server over TLS (Linux, OpenSSL 3; target quorvel_test_tls).
//
// After the handshake the script plays as on the plain server, each Send
// through the TLS session, and the request bytes are recorded as there. At
// the script's end the server sends close_notify, then closes the socket;
// EndWithoutCloseNotify() cuts the connection short of it instead. A
// hostile handshake (TlsHandshake) reads the client's hello and then plays
// its part in place of the rest of the handshake and of any script.
//
//   const TestCertificates& certificates = SharedTestCertificates();
//   TrustOnlyTestRoot(certificates);
//   TlsScriptedServer server({certificates.good},
//                            {Send(head + "1"), EndWithoutCloseNotify()});
//   Fetch(server.Url("/version.txt", "localhost"));  // https://localhost:...
#pragma once

#include <string>
#include <vector>

#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"

namespace test_server {

enum class TlsVersion { k1_0, k1_1, k1_2, k1_3 };

enum class TlsHandshake {
  kComplete,
  kStall,    // never answers the hello; waits for the client's close
  kReset,    // aborts the connection with a reset (RST)
  kGarbage,  // sends TlsOptions::garbage in place of a ServerHello, closes
};

struct TlsOptions {
  TlsIdentity identity;
  // The range of protocol versions served. A range below TLS 1.2 serves the
  // old ciphers too (security level 0), as an old server would.
  TlsVersion oldest = TlsVersion::k1_2;
  TlsVersion newest = TlsVersion::k1_3;
  TlsHandshake handshake = TlsHandshake::kComplete;
  std::string garbage{};  // empty: 512 bytes that are no TLS record
};

// One connection's hello, in order of arrival.
struct TlsConnection {
  std::string serverName;  // the SNI the client asked for; empty: none
  std::string protocol;    // as "TLSv1.3"; empty: no handshake completed
};

class TlsScriptedServer : public ScriptedServer {
 public:
  explicit TlsScriptedServer(TlsOptions options, Script defaultScript = {});

  std::vector<TlsConnection> Connections() const;
};

}  // namespace test_server
