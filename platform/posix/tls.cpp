// TLS with OpenSSL 3 as a layer over whatever layer is below it: OpenSSL
// reads and writes the records through a BIO of its own that calls the layer
// below. Trust comes from OpenSSL's default verify paths, so SSL_CERT_FILE
// and SSL_CERT_DIR are honoured as in every OpenSSL program; the name is
// checked by certificate_names.h after the chain, as on every backend.
// Nothing turns verification off.
//   VerifyingContext, NameServer, PeerNames  the session's settings and names
//   OpenSslLayer                             the layer, and its BIO's calls
//   StartTls                                 the layer put on top
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>

#include "platform/certificate_names.h"
#include "platform/connection_layer.h"
#include "platform/name_lookup.h"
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

// A client context that verifies the peer: TLS 1.2 or newer, the default
// trust store.
SSL_CTX* VerifyingContext() {
  SSL_CTX* context = Ssl().SSL_CTX_new(Ssl().TLS_client_method());
  if (context == nullptr) {
    return nullptr;
  }
  // SSL_CTX_set_min_proto_version and SSL_set_tlsext_host_name are macros
  // over the ctrl calls.
  if (Ssl().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION,
                         TLS1_2_VERSION, nullptr) != 1 ||
      Ssl().SSL_CTX_set_default_verify_paths(context) != 1) {
    Ssl().SSL_CTX_free(context);
    return nullptr;
  }
  Ssl().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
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

// The TLS layer. Its BIO sends and receives through the layer below within
// the deadline of the call in progress; a receive that runs out of time
// leaves OpenSSL to retry, so that the session stays whole.
class OpenSslLayer final : public ConnectionLayer {
 public:
  explicit OpenSslLayer(std::unique_ptr<ConnectionLayer> below)
      : below_(std::move(below)) {}
  ~OpenSslLayer() override {
    if (tls_ == nullptr) {
      return;
    }
    if (ready_) {
      // One try at a close_notify, with no wait: the connection is closed
      // either way.
      deadline_ = MonotonicSeconds();
      Ssl().SSL_shutdown(tls_);
    }
    Ssl().SSL_free(tls_);
    Ssl().ERR_clear_error();
  }
  OpenSslLayer(const OpenSslLayer&) = delete;
  OpenSslLayer& operator=(const OpenSslLayer&) = delete;

  bool Handshake(const std::string& host, std::int64_t deadline) {
    SSL_CTX* context = VerifyingContext();
    if (context == nullptr) {
      return false;
    }
    tls_ = Ssl().SSL_new(context);
    Ssl().SSL_CTX_free(context);  // the session holds its own reference
    BIO* below = tls_ != nullptr && Method() != nullptr
                     ? Ssl().BIO_new(Method())
                     : nullptr;
    if (below == nullptr) {
      return false;
    }
    Ssl().BIO_set_data(below, this);
    Ssl().BIO_set_init(below, 1);
    Ssl().SSL_set_bio(tls_, below, below);  // the session owns it now
    const std::string address = AddressLiteral(host);
    deadline_ = deadline;
    Ssl().ERR_clear_error();
    ready_ = NameServer(tls_, host, !address.empty()) &&
             Ssl().SSL_connect(tls_) == 1 &&
             Ssl().SSL_get_verify_result(tls_) == X509_V_OK &&
             CertificateNamesHost(PeerNames(tls_), host, address);
    Ssl().ERR_clear_error();
    return ready_;
  }

  bool SendAll(const char* bytes, std::size_t count,
               std::int64_t deadline) override {
    deadline_ = deadline;
    while (ready_ && count > 0) {
      Ssl().ERR_clear_error();
      const int sent = Ssl().SSL_write(tls_, bytes, ClampedCount(count));
      if (sent <= 0) {
        // A record cut short breaks the stream: the session is over.
        ready_ = false;
      } else {
        bytes += sent;
        count -= static_cast<std::size_t>(sent);
      }
    }
    return ready_;
  }

  Received ReceiveSome(char* buffer, std::size_t most,
                       std::int64_t deadline) override {
    deadline_ = deadline;
    belowTimedOut_ = false;
    while (ready_ && !DeadlinePassed(deadline)) {
      if (most == 0) {
        return {ReceiveEnd::kBytes, 0};
      }
      Ssl().ERR_clear_error();
      const int received = Ssl().SSL_read(tls_, buffer, ClampedCount(most));
      if (received > 0) {
        return {ReceiveEnd::kBytes, static_cast<std::size_t>(received)};
      }
      const int error = Ssl().SSL_get_error(tls_, received);
      if (error == SSL_ERROR_ZERO_RETURN) {
        return {ReceiveEnd::kClosed, 0};  // the peer's close_notify
      }
      if (belowTimedOut_) {
        return {ReceiveEnd::kTimedOut, 0};
      }
      // The end of the layer below lands here too (OpenSSL 3 reports an
      // unexpected end of file): the data may have been cut off by anyone on
      // the path.
      ready_ = error == SSL_ERROR_WANT_READ;
    }
    return {ready_ ? ReceiveEnd::kTimedOut : ReceiveEnd::kFailed, 0};
  }

 private:
  static OpenSslLayer& Of(BIO* bio) {
    return *static_cast<OpenSslLayer*>(Ssl().BIO_get_data(bio));
  }

  static int Write(BIO* bio, const char* bytes, int count) {
    Ssl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    OpenSslLayer& layer = Of(bio);
    return layer.below_->SendAll(bytes, static_cast<std::size_t>(count),
                                 layer.deadline_)
               ? count
               : -1;
  }

  static int Read(BIO* bio, char* buffer, int most) {
    Ssl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
    OpenSslLayer& layer = Of(bio);
    const Received read = layer.below_->ReceiveSome(
        buffer, static_cast<std::size_t>(most), layer.deadline_);
    switch (read.end) {
      case ReceiveEnd::kBytes:
        return static_cast<int>(read.count);
      case ReceiveEnd::kClosed:
        return 0;
      case ReceiveEnd::kTimedOut:
        layer.belowTimedOut_ = true;
        // BIO_set_retry_read
        Ssl().BIO_set_flags(bio, BIO_FLAGS_READ | BIO_FLAGS_SHOULD_RETRY);
        return -1;
      case ReceiveEnd::kFailed:
        break;
    }
    return -1;
  }

  // Every record goes out whole at once: a flush has nothing left to do.
  static long Control(BIO*, int command, long, void*) {
    return command == BIO_CTRL_FLUSH ? 1 : 0;
  }

  // The BIO kind, made once and kept for the program's life.
  static BIO_METHOD* Method() {
    static BIO_METHOD* const method = [] {
      BIO_METHOD* made = Ssl().BIO_meth_new(
          Ssl().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "layer below");
      if (made != nullptr) {
        Ssl().BIO_meth_set_write(made, Write);
        Ssl().BIO_meth_set_read(made, Read);
        Ssl().BIO_meth_set_ctrl(made, Control);
      }
      return made;
    }();
    return method;
  }

  std::unique_ptr<ConnectionLayer> below_;
  SSL* tls_ = nullptr;
  std::int64_t deadline_ = 0;  // the deadline of the call in progress
  bool belowTimedOut_ = false;
  bool ready_ = false;  // the handshake succeeded and nothing broke since
};

}  // namespace

bool StartTls(Connection* connection, const std::string& host,
              std::int64_t deadline) {
  if (LoadedOpenSsl() == nullptr) {
    return false;
  }
  return PutOnTop<OpenSslLayer>(connection).Handshake(host, deadline);
}

}  // namespace platform
