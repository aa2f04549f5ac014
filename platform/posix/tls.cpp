// TLS over an open connection with OpenSSL 3. Trust comes from OpenSSL's
// default verify paths, so SSL_CERT_FILE and SSL_CERT_DIR are honoured as in
// every OpenSSL program. Nothing turns verification off.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <climits>

#include "platform/posix/connection.h"

namespace platform {
namespace {

int ClampedCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                   : static_cast<int>(count);
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// A client context that verifies the peer: TLS 1.2 or newer, the default
// trust store.
SSL_CTX* VerifyingContext() {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (context == nullptr) {
    return nullptr;
  }
  if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_default_verify_paths(context) != 1) {
    SSL_CTX_free(context);
    return nullptr;
  }
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // Sends may stop part way and be taken up again from a new position, as
  // the caller's retry loop does after a full send buffer.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE |
                                SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return context;
}

// The name or address the certificate must carry; SNI for a name only.
bool ExpectPeer(SSL* tls, const std::string& host) {
  if (IsAddressLiteral(host)) {
    return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), host.c_str()) ==
           1;
  }
  SSL_set_hostflags(tls, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set_tlsext_host_name(tls, host.c_str()) == 1 &&
         SSL_set1_host(tls, host.c_str()) == 1;
}

// What OpenSSL wants before the call can go on: the descriptor readable,
// writable, or nothing (a failure).
short WantedEvents(SSL* tls, int result) {
  switch (SSL_get_error(tls, result)) {
    case SSL_ERROR_WANT_READ:
      return POLLIN;
    case SSL_ERROR_WANT_WRITE:
      return POLLOUT;
    default:
      return 0;
  }
}

bool Handshake(SSL* tls, int descriptor, std::int64_t deadline) {
  while (true) {
    ERR_clear_error();
    const int result = SSL_connect(tls);
    if (result == 1) {
      return SSL_get_verify_result(tls) == X509_V_OK;
    }
    const short events = WantedEvents(tls, result);
    if (events == 0 ||
        WaitForDescriptor(descriptor, events, deadline) != Readiness::kReady) {
      return false;
    }
  }
}

}  // namespace

bool StartTls(Connection* connection, const std::string& host,
              std::int64_t deadline) {
  SSL_CTX* context = VerifyingContext();
  if (context == nullptr) {
    return false;
  }
  SSL* tls = SSL_new(context);
  SSL_CTX_free(context);  // the connection holds its own reference
  if (tls == nullptr) {
    return false;
  }
  if (SSL_set_fd(tls, connection->descriptor) != 1 || !ExpectPeer(tls, host) ||
      !Handshake(tls, connection->descriptor, deadline)) {
    SSL_free(tls);
    ERR_clear_error();
    return false;
  }
  connection->tls = tls;
  return true;
}

long SendOverTls(SSL* tls, const char* bytes, std::size_t count) {
  ERR_clear_error();
  const int sent = SSL_write(tls, bytes, ClampedCount(count));
  if (sent > 0) {
    return sent;
  }
  return WantedEvents(tls, sent) != 0 ? 0 : -1;
}

Received ReceiveOverTls(Connection* connection, char* buffer, std::size_t most,
                        std::int64_t deadline) {
  while (MonotonicSeconds() < deadline) {
    ERR_clear_error();
    const int received = SSL_read(connection->tls, buffer, ClampedCount(most));
    if (received > 0) {
      return {ReceiveEnd::kBytes, static_cast<std::size_t>(received)};
    }
    if (SSL_get_error(connection->tls, received) == SSL_ERROR_ZERO_RETURN) {
      return {ReceiveEnd::kClosed, 0};  // the peer's close_notify
    }
    // A bare TCP close lands here too (OpenSSL 3 reports an unexpected
    // end of file): the data may have been cut off by anyone on the path.
    const short events = WantedEvents(connection->tls, received);
    if (events == 0 || WaitForDescriptor(connection->descriptor, events,
                                         deadline) == Readiness::kFailed) {
      return {ReceiveEnd::kFailed, 0};
    }
  }
  return {ReceiveEnd::kTimedOut, 0};
}

void EndTls(SSL* tls) {
  if (tls != nullptr) {
    // One try at a close_notify; the connection is closed either way.
    SSL_shutdown(tls);
    SSL_free(tls);
    ERR_clear_error();
  }
}

}  // namespace platform
