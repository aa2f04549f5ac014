// TLS over an open connection with OpenSSL 3. Trust comes from OpenSSL's
// default verify paths, so SSL_CERT_FILE and SSL_CERT_DIR are honoured as in
// every OpenSSL program; the name is checked by certificate_names.h after the
// chain, as on every backend. Nothing turns verification off.
#include <arpa/inet.h>
#include <poll.h>

#include <climits>

#include "platform/certificate_names.h"
#include "platform/posix/connection.h"
#include "platform/posix/openssl_library.h"

namespace platform {
namespace {

// OpenSSL once a connection has started TLS: StartTls is the one place that
// finds it missing.
const OpenSsl& Ssl() { return *LoadedOpenSsl(); }

int ClampedCount(std::size_t count) {
  return count > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                   : static_cast<int>(count);
}

// The address bytes of an IPv4 or IPv6 literal; empty for a name.
std::string AddressLiteral(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  if (inet_pton(AF_INET, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), sizeof(in_addr));
  }
  if (inet_pton(AF_INET6, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), sizeof(in6_addr));
  }
  return {};
}

// A client context that verifies the peer: TLS 1.2 or newer, the default
// trust store.
SSL_CTX* VerifyingContext() {
  SSL_CTX* context = Ssl().SSL_CTX_new(Ssl().TLS_client_method());
  if (context == nullptr) {
    return nullptr;
  }
  // SSL_CTX_set_min_proto_version, SSL_CTX_set_mode and
  // SSL_set_tlsext_host_name are macros over the ctrl calls.
  if (Ssl().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION,
                         TLS1_2_VERSION, nullptr) != 1 ||
      Ssl().SSL_CTX_set_default_verify_paths(context) != 1) {
    Ssl().SSL_CTX_free(context);
    return nullptr;
  }
  Ssl().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // Sends may stop part way and be taken up again from a new position, as
  // the caller's retry loop does after a full send buffer.
  Ssl().SSL_CTX_ctrl(
      context, SSL_CTRL_MODE,
      SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER,
      nullptr);
  return context;
}

// SNI, for a name only.
bool NameServer(SSL* tls, const std::string& host, bool isAddress) {
  return isAddress || Ssl().SSL_ctrl(tls, SSL_CTRL_SET_TLSEXT_HOSTNAME,
                                     TLSEXT_NAMETYPE_host_name,
                                     const_cast<char*>(host.c_str())) == 1;
}

std::string AsnBytes(const ASN1_STRING* text) {
  return std::string(
      reinterpret_cast<const char*>(Ssl().ASN1_STRING_get0_data(text)),
      static_cast<std::size_t>(Ssl().ASN1_STRING_length(text)));
}

// The DNS names and IP addresses of the peer's subjectAltName; none when it
// has none, or more than one (OpenSSL then gives none).
CertificateNames PeerNames(SSL* tls) {
  CertificateNames names;
  X509* certificate = Ssl().SSL_get1_peer_certificate(tls);
  if (certificate == nullptr) {
    return names;
  }
  // sk_GENERAL_NAME_num and sk_GENERAL_NAME_value are macros over the
  // OPENSSL_sk calls.
  auto* entries = static_cast<GENERAL_NAMES*>(Ssl().X509_get_ext_d2i(
      certificate, NID_subject_alt_name, nullptr, nullptr));
  const auto* stack = reinterpret_cast<const OPENSSL_STACK*>(entries);
  const int count = entries != nullptr ? Ssl().OPENSSL_sk_num(stack) : 0;
  for (int i = 0; i < count; ++i) {
    const auto* entry =
        static_cast<const GENERAL_NAME*>(Ssl().OPENSSL_sk_value(stack, i));
    if (entry->type == GEN_DNS) {
      names.dnsNames.push_back(AsnBytes(entry->d.dNSName));
    } else if (entry->type == GEN_IPADD) {
      names.ipAddresses.push_back(AsnBytes(entry->d.iPAddress));
    }
  }
  if (entries != nullptr) {
    Ssl().GENERAL_NAMES_free(entries);
  }
  Ssl().X509_free(certificate);
  return names;
}

// What OpenSSL wants before the call can go on: the descriptor readable,
// writable, or nothing (a failure).
short WantedEvents(SSL* tls, int result) {
  switch (Ssl().SSL_get_error(tls, result)) {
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
    Ssl().ERR_clear_error();
    const int result = Ssl().SSL_connect(tls);
    if (result == 1) {
      return Ssl().SSL_get_verify_result(tls) == X509_V_OK;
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
  if (LoadedOpenSsl() == nullptr) {
    return false;
  }
  SSL_CTX* context = VerifyingContext();
  if (context == nullptr) {
    return false;
  }
  SSL* tls = Ssl().SSL_new(context);
  Ssl().SSL_CTX_free(context);  // the connection holds its own reference
  if (tls == nullptr) {
    return false;
  }
  const std::string address = AddressLiteral(host);
  if (Ssl().SSL_set_fd(tls, connection->descriptor) != 1 ||
      !NameServer(tls, host, !address.empty()) ||
      !Handshake(tls, connection->descriptor, deadline) ||
      !CertificateNamesHost(PeerNames(tls), host, address)) {
    Ssl().SSL_free(tls);
    Ssl().ERR_clear_error();
    return false;
  }
  connection->tls = tls;
  return true;
}

long SendOverTls(SSL* tls, const char* bytes, std::size_t count) {
  Ssl().ERR_clear_error();
  const int sent = Ssl().SSL_write(tls, bytes, ClampedCount(count));
  if (sent > 0) {
    return sent;
  }
  return WantedEvents(tls, sent) != 0 ? 0 : -1;
}

Received ReceiveOverTls(Connection* connection, char* buffer, std::size_t most,
                        std::int64_t deadline) {
  while (MonotonicSeconds() < deadline) {
    Ssl().ERR_clear_error();
    const int received =
        Ssl().SSL_read(connection->tls, buffer, ClampedCount(most));
    if (received > 0) {
      return {ReceiveEnd::kBytes, static_cast<std::size_t>(received)};
    }
    if (Ssl().SSL_get_error(connection->tls, received) ==
        SSL_ERROR_ZERO_RETURN) {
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
    Ssl().SSL_shutdown(tls);
    Ssl().SSL_free(tls);
    Ssl().ERR_clear_error();
  }
}

}  // namespace platform
