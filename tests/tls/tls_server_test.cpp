// The TLS scripted server and the test certificates, seen by a small OpenSSL
// client that trusts OpenSSL's default verify paths, as the program does:
// what each identity makes a verifying client decide, how a stream ends, which
// versions are served, and what each hostile handshake looks like.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_certificates.h"
#include "tests/support/test_environment.h"
#include "tests/support/tls_scripted_server.h"

namespace {

using test_server::EndWithoutCloseNotify;
using test_server::Pause;
using test_server::Reset;
using test_server::Script;
using test_server::Send;
using test_server::SharedTestCertificates;
using test_server::TestCertificates;
using test_server::TlsHandshake;
using test_server::TlsIdentity;
using test_server::TlsOptions;
using test_server::TlsScriptedServer;
using test_server::TlsVersion;

// Every test client sends this one request, and Requests() is expected to record exactly these
// bytes.
const std::string kRequest =
    "GET /version.txt HTTP/1.1\r\nHost: localhost\r\n\r\n";
// Content-Length 3 matches the body "101", so a client that reads to the stream's end gets exactly
// these bytes back.
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n101";

// Each test calls this before building any Client, so SSL_CERT_FILE and SSL_CERT_DIR already name
// the test root when SSL_CTX_set_default_verify_paths reads them.
const TestCertificates& Trusted() {
  const TestCertificates& certificates = SharedTestCertificates();
  test_server::TrustOnlyTestRoot(certificates);
  return certificates;
}

// A verifying client on one connection to 127.0.0.1: host is the name it
// checks (and sends as SNI unless it is an IP address). newest 0: the
// highest. Reads give up after waitMilliseconds.
class Client {
 public:
  Client(std::uint16_t port, const std::string& host,
         int oldest = TLS1_2_VERSION, int newest = 0,
         int waitMilliseconds = 5000) {
    context_ = SSL_CTX_new(TLS_client_method());
    // With no callback, a failed verification makes the handshake fail, and SSL_get_verify_result
    // still tells which check failed.
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(context_);
    SSL_CTX_set_min_proto_version(context_, oldest);
    SSL_CTX_set_max_proto_version(context_, newest);
    // A client that offers versions below TLS 1.2 needs security level 0, as the server does for
    // the same versions.
    if (oldest < TLS1_2_VERSION) {
      SSL_CTX_set_cipher_list(context_, "DEFAULT:@SECLEVEL=0");
    }
    ssl_ = SSL_new(context_);
    in6_addr ignored;
    in_addr ipv4;
    // An IP literal, IPv4 or IPv6, is matched against the certificate's IP entries and sends no
    // SNI, since server_name carries host names only. This is why rows checked "by address" expect
    // an empty serverName on the server.
    if (inet_pton(AF_INET, host.c_str(), &ipv4) == 1 ||
        inet_pton(AF_INET6, host.c_str(), &ignored) == 1) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl_, host.c_str());
      SSL_set1_host(ssl_, host.c_str());
    }
    s_ = socket(AF_INET, SOCK_STREAM, 0);
    // Splits milliseconds into seconds and microseconds: 5000 gives {5, 0} and 1500 gives {1,
    // 500000}. A blocked read then fails after the wait, which is how a stalled handshake ends.
    timeval wait{waitMilliseconds / 1000, (waitMilliseconds % 1000) * 1000};
    setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A failed connect is only recorded here; Handshake then reports SSL_ERROR_SYSCALL without
    // calling OpenSSL.
    connected_ =
        connect(s_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    SSL_set_fd(ssl_, s_);
  }
  ~Client() {
    SSL_free(ssl_);
    SSL_CTX_free(context_);
    close(s_);
  }

  // SSL_get_error of the handshake: SSL_ERROR_NONE once it completed.
  int Handshake() {
    if (!connected_) {
      return SSL_ERROR_SYSCALL;
    }
    // The queue is emptied so that SSL_get_error judges this handshake's errors alone.
    ERR_clear_error();
    const int result = SSL_connect(ssl_);
    return result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, result);
  }
  long VerifyResult() const { return SSL_get_verify_result(ssl_); }
  std::string Protocol() const { return SSL_get_version(ssl_); }

  struct End {
    std::string bytes;
    int error;   // SSL_get_error of the read that ended the stream
    int reason;  // with SSL_ERROR_SSL: the error's reason
  };
  // Sends the request and reads until the stream ends.
  End Exchange(const std::string& request) {
    End end{{}, SSL_ERROR_NONE, 0};
    if (SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <=
        0) {
      // A failed write is reported with empty bytes and reason 0.
      end.error = SSL_get_error(ssl_, -1);
      return end;
    }
    while (true) {
      char block[16384];
      ERR_clear_error();
      const int count = SSL_read(ssl_, block, sizeof block);
      // Under OpenSSL 3, a close_notify gives SSL_ERROR_ZERO_RETURN. A TCP close without one gives
      // SSL_ERROR_SSL with reason SSL_R_UNEXPECTED_EOF_WHILE_READING, and a reset gives
      // SSL_ERROR_SYSCALL.
      if (count <= 0) {
        end.error = SSL_get_error(ssl_, count);
        // Takes the reason of the first queued error; an empty queue yields 0, as the clean and
        // reset rows expect.
        end.reason = ERR_GET_REASON(ERR_peek_error());
        return end;
      }
      end.bytes.append(block, static_cast<std::size_t>(count));
    }
  }

 private:
  SSL_CTX* context_;
  SSL* ssl_;
  int s_;
  bool connected_;
};

TEST(TlsServer, IdentitiesPassOrFailVerificationAsNamed) {
  const TestCertificates& certificates = Trusted();
  const struct {
    const char* name;
    TlsIdentity identity;
    const char* host;
    long verifyResult;
  } rows[] = {
      {"good by name", certificates.good, "localhost", X509_V_OK},
      {"good by address", certificates.good, "127.0.0.1", X509_V_OK},
      {"through intermediate", certificates.throughIntermediate, "localhost",
       X509_V_OK},
      {"through intermediate by address", certificates.throughIntermediate,
       "127.0.0.1", X509_V_OK},
      {"intermediate not sent", certificates.intermediateNotSent, "localhost",
       X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
      {"unknown issuer", certificates.unknownIssuer, "localhost",
       X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
      {"self-signed", certificates.selfSigned, "localhost",
       X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
      {"expired", certificates.expired, "localhost",
       X509_V_ERR_CERT_HAS_EXPIRED},
      {"not yet valid", certificates.notYetValid, "localhost",
       X509_V_ERR_CERT_NOT_YET_VALID},
      {"other host", certificates.otherHost, "localhost",
       X509_V_ERR_HOSTNAME_MISMATCH},
      {"other host by address", certificates.otherHost, "127.0.0.1",
       X509_V_ERR_IP_ADDRESS_MISMATCH},
      {"DNS name only", certificates.dnsNameOnly, "localhost", X509_V_OK},
      {"DNS name only by address", certificates.dnsNameOnly, "127.0.0.1",
       X509_V_ERR_IP_ADDRESS_MISMATCH},
  };
  // Each row starts its own server, so Requests() and Connections() hold only that row's single
  // connection.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TlsScriptedServer server({row.identity}, {Send(kAnswer)});
    Client client(server.Port(), row.host);
    const int error = client.Handshake();
    EXPECT_EQ(client.VerifyResult(), row.verifyResult)
        << X509_verify_cert_error_string(client.VerifyResult());
    // A verification failure must also fail the handshake, and no exchange is tried on it.
    if (row.verifyResult != X509_V_OK) {
      EXPECT_NE(error, SSL_ERROR_NONE);
      continue;
    }
    ASSERT_EQ(error, SSL_ERROR_NONE);
    EXPECT_EQ(client.Exchange(kRequest).bytes, kAnswer);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{kRequest});
    const auto connections = server.Connections();
    ASSERT_EQ(connections.size(), 1u);
    // The server records SNI only for the "localhost" rows, because a client checking an address
    // sends none.
    EXPECT_EQ(connections[0].serverName,
              std::string(row.host) == "localhost" ? "localhost" : "");
    // The server's default range is TLS 1.2 to 1.3 and the client has no ceiling, so 1.3 is
    // negotiated.
    EXPECT_EQ(connections[0].protocol, "TLSv1.3");
  }
}

TEST(TlsServer, WritesTheTrustedRootAsDerAndUrlsAsHttps) {
  const TestCertificates& certificates = Trusted();
  const std::string der = test_server::ReadWholeFile(certificates.rootDer);
  const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
  // The DER root must parse, equal the one certificate in the PEM bundle and be a CA, for which
  // X509_check_ca returns 1.
  X509* fromDer = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
  ASSERT_NE(fromDer, nullptr);
  FILE* bundle = std::fopen(certificates.caBundle.c_str(), "r");
  ASSERT_NE(bundle, nullptr);
  X509* fromBundle = PEM_read_X509(bundle, nullptr, nullptr, nullptr);
  EXPECT_EQ(PEM_read_X509(bundle, nullptr, nullptr, nullptr), nullptr)
      << "the bundle holds the root alone";
  std::fclose(bundle);
  ASSERT_NE(fromBundle, nullptr);
  EXPECT_EQ(X509_cmp(fromDer, fromBundle), 0);
  EXPECT_EQ(X509_check_ca(fromDer), 1);
  X509_free(fromDer);
  X509_free(fromBundle);

  TlsScriptedServer server({certificates.good});
  const std::string port = std::to_string(server.Port());
  // Without a host, Url names the address 127.0.0.1.
  EXPECT_EQ(server.Url("/v.txt"), "https://127.0.0.1:" + port + "/v.txt");
  EXPECT_EQ(server.Url("/v.txt", "localhost"),
            "https://localhost:" + port + "/v.txt");
}

TEST(TlsServer, TellsACleanEndFromATruncationOrAReset) {
  const TestCertificates& certificates = Trusted();
  const std::string block(64 * 1024, 'b');
  // 64 blocks of 64 KiB make 4 MiB, which the row expects Send(block, 64) to deliver in sequence.
  const std::string fourMebibytes = [&] {
    std::string bytes;
    for (int i = 0; i < 64; ++i) {
      bytes += block;
    }
    return bytes;
  }();
  // The truncated row also checks that steps after EndWithoutCloseNotify are never played. In the
  // reset row, the pause comes between the answer and the reset.
  const struct {
    const char* name;
    Script script;
    std::string bytes;
    int error;
    int reason;
  } rows[] = {
      {"close_notify", {Send(kAnswer)}, kAnswer, SSL_ERROR_ZERO_RETURN, 0},
      {"close_notify after 4 MiB",
       {Send(block, 64)},
       fourMebibytes,
       SSL_ERROR_ZERO_RETURN,
       0},
      {"truncated",
       {Send(kAnswer), EndWithoutCloseNotify(), Send("never sent")},
       kAnswer,
       SSL_ERROR_SSL,
       SSL_R_UNEXPECTED_EOF_WHILE_READING},
      {"reset",
       {Send(kAnswer), Pause(100), Reset()},
       kAnswer,
       SSL_ERROR_SYSCALL,
       0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TlsScriptedServer server({certificates.good}, row.script);
    Client client(server.Port(), "localhost");
    ASSERT_EQ(client.Handshake(), SSL_ERROR_NONE);
    const Client::End end = client.Exchange(kRequest);
    EXPECT_EQ(end.bytes.size(), row.bytes.size());
    // The sizes are compared first and the contents with EXPECT_TRUE, so a mismatch in the 4 MiB
    // row does not print both strings.
    EXPECT_TRUE(end.bytes == row.bytes);
    EXPECT_EQ(end.error, row.error);
    EXPECT_EQ(end.reason, row.reason);
  }
}

TEST(TlsServer, OutlivesAClientThatLeavesWhileItWrites) {
  // OpenSSL writes to the socket without MSG_NOSIGNAL: a SIGPIPE would end
  // the whole test process.
  const TestCertificates& certificates = Trusted();
  TlsScriptedServer server({certificates.good},
                           {Pause(200), Send(std::string(64 * 1024, 'b'), 64)});
  // This temporary client completes its handshake and is destroyed at the end of the statement. It
  // leaves while the server pauses 200 ms before writing 4 MiB, so those writes meet a closed
  // connection.
  Client(server.Port(), "localhost").Handshake();
  // The second client proves that the server and the test process survived the first client's
  // departure.
  Client client(server.Port(), "localhost");
  ASSERT_EQ(client.Handshake(), SSL_ERROR_NONE);
  EXPECT_EQ(client.Exchange(kRequest).bytes.size(), 64u * 64 * 1024);
}

TEST(TlsServer, ServesItsProtocolRangeOnly) {
  const TestCertificates& certificates = Trusted();
  const struct {
    const char* name;
    TlsVersion serverOldest, serverNewest;
    int clientOldest, clientNewest;
    const char* protocol;  // empty: the handshake fails
  } rows[] = {
      {"both defaults", TlsVersion::k1_2, TlsVersion::k1_3, TLS1_2_VERSION, 0,
       "TLSv1.3"},
      {"TLS 1.2 only", TlsVersion::k1_2, TlsVersion::k1_2, TLS1_2_VERSION, 0,
       "TLSv1.2"},
      {"old server, TLS 1.2 client", TlsVersion::k1_0, TlsVersion::k1_1,
       TLS1_2_VERSION, 0, ""},
      {"old server, old client", TlsVersion::k1_0, TlsVersion::k1_1,
       TLS1_VERSION, 0, "TLSv1.1"},
      {"TLS 1.0 only, old client", TlsVersion::k1_0, TlsVersion::k1_0,
       TLS1_VERSION, 0, "TLSv1"},
      {"default server, client of TLS 1.1 at most", TlsVersion::k1_2,
       TlsVersion::k1_3, TLS1_VERSION, TLS1_1_VERSION, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TlsOptions options{certificates.good};
    options.oldest = row.serverOldest;
    options.newest = row.serverNewest;
    TlsScriptedServer server(options, {Send(kAnswer)});
    // clientNewest 0 sets no ceiling. A client floor above the server's ceiling, or a client
    // ceiling below the server's floor, leaves no common version.
    Client client(server.Port(), "localhost", row.clientOldest,
                  row.clientNewest);
    const int error = client.Handshake();
    // An empty protocol marks the rows whose handshake must fail.
    if (*row.protocol == '\0') {
      EXPECT_EQ(error, SSL_ERROR_SSL);
      continue;
    }
    ASSERT_EQ(error, SSL_ERROR_NONE);
    EXPECT_EQ(client.Protocol(), row.protocol);
    EXPECT_EQ(client.Exchange(kRequest).bytes, kAnswer);
  }
}

TEST(TlsServer, HostileHandshakesEndEachConnectionTheirOwnWay) {
  const TestCertificates& certificates = Trusted();
  const struct {
    const char* name;
    TlsHandshake handshake;
    int error;  // of the client's handshake
  } rows[] = {
      // The client's read gives up after its own wait, the hello unanswered.
      {"stall", TlsHandshake::kStall, SSL_ERROR_WANT_READ},
      {"reset", TlsHandshake::kReset, SSL_ERROR_SYSCALL},
      {"garbage", TlsHandshake::kGarbage, SSL_ERROR_SSL},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TlsOptions options{certificates.good};
    options.handshake = row.handshake;
    TlsScriptedServer server(options, {Send(kAnswer)});
    // A second client finds the server free again: the first connection's
    // act has ended with the client's close.
    for (int i = 0; i < 2; ++i) {
      // The 1000 ms wait bounds the stall row, whose read times out with SSL_ERROR_WANT_READ after
      // about a second.
      Client client(server.Port(), "localhost", TLS1_2_VERSION, 0, 1000);
      EXPECT_EQ(client.Handshake(), row.error);
    }
    // A hostile handshake plays in place of the script, so no request is ever recorded.
    EXPECT_TRUE(server.Requests().empty());
    const auto connections = server.Connections();
    ASSERT_EQ(connections.size(), 2u);
    for (const auto& connection : connections) {
      // The hello, with its SNI, is recorded before each hostile act. The protocol stays empty
      // because no handshake completed.
      EXPECT_EQ(connection.serverName, "localhost");
      EXPECT_EQ(connection.protocol, "");
    }
  }
}

}  // namespace
