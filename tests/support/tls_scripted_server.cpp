#include "tests/support/tls_scripted_server.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <mutex>
#include <random>
#include <stdexcept>

#include "tests/support/scripted_channel.h"

namespace test_server {
namespace {

constexpr int kLookMilliseconds = 20;
// A client that stops halfway through the handshake is given up on.
constexpr auto kHandshakeWait = std::chrono::seconds(10);
// How long a closing server waits for the client's own close.
constexpr auto kCloseWait = std::chrono::seconds(1);

bool Wait(int s, short events, int milliseconds) {
  pollfd entry{s, events, 0};
  return poll(&entry, 1, milliseconds) > 0;
}

// Reads and drops what the client sends until it closes the connection,
// the server stops or end comes.
void DropUntilClientCloses(int s, const std::atomic<bool>& stopping,
                           std::chrono::steady_clock::time_point end) {
  while (!stopping && std::chrono::steady_clock::now() < end) {
    if (!Wait(s, POLLIN, kLookMilliseconds)) {
      continue;
    }
    char block[4096];
    const ssize_t count = recv(s, block, sizeof block, 0);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
      return;
    }
  }
}

// Ends the sending side (FIN after every byte sent), then closes once the
// client has: closing with its bytes unread would reset the connection and
// could drop what is still on the way.
void CloseGently(int s, const std::atomic<bool>& stopping) {
  shutdown(s, SHUT_WR);
  DropUntilClientCloses(s, stopping,
                        std::chrono::steady_clock::now() + kCloseWait);
  close(s);
}

void CloseWithReset(int s) {
  linger abort{1, 0};
  setsockopt(s, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(s);
}

bool SendRaw(int s, const std::string& bytes,
             const std::atomic<bool>& stopping) {
  std::size_t sent = 0;
  while (sent < bytes.size() && !stopping) {
    const ssize_t count =
        send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<std::size_t>(count);
    } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
      Wait(s, POLLOUT, kLookMilliseconds);
    } else {
      return false;
    }
  }
  return sent == bytes.size();
}

// OpenSSL writes with write(), not send(MSG_NOSIGNAL): a client gone before
// the answer would raise SIGPIPE and end the process. Blocked for the
// server's thread alone, where the signal then stays pending, unseen, so
// that a client under test in the same process still meets its own.
void BlockBrokenPipeSignal() {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

std::string DefaultGarbage() {
  std::mt19937 bytes(11);
  std::string garbage;
  while (garbage.size() < 512) {
    garbage.push_back(static_cast<char>(bytes()));
  }
  // 0x14 to 0x18 would start a TLS record.
  garbage[0] = '\xff';
  return garbage;
}

int OpenSslVersion(TlsVersion version) {
  switch (version) {
    case TlsVersion::k1_0:
      return TLS1_VERSION;
    case TlsVersion::k1_1:
      return TLS1_1_VERSION;
    case TlsVersion::k1_2:
      return TLS1_2_VERSION;
    case TlsVersion::k1_3:
      return TLS1_3_VERSION;
  }
  return TLS1_3_VERSION;
}

// The host name of the hello's server_name extension; empty when none.
std::string ServerName(SSL* ssl) {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_server_name, &data, &size) !=
          1 ||
      size < 5 || data[2] != TLSEXT_NAMETYPE_host_name) {
    return {};
  }
  const std::size_t length = (std::size_t{data[3]} << 8) | data[4];
  return std::string(reinterpret_cast<const char*>(data) + 5,
                     std::min(length, size - 5));
}

struct Hello {
  bool seen = false;
  std::string serverName;
};

// A TLS session on a non-blocking socket: every wait looks at stopping at
// least every kLookMilliseconds, so that the server can always stop.
class TlsChannel : public Channel {
 public:
  TlsChannel(int s, SSL* ssl, const std::atomic<bool>& stopping)
      : s_(s), ssl_(ssl), stopping_(stopping) {}
  ~TlsChannel() override {
    SSL_free(ssl_);
    if (s_ >= 0) {
      close(s_);
    }
  }

  bool Readable(int milliseconds) override {
    return SSL_pending(ssl_) > 0 || Wait(s_, POLLIN, milliseconds);
  }

  long Receive(char* buffer, std::size_t size) override {
    while (true) {
      const int count = SSL_read(
          ssl_, buffer, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
      if (count > 0) {
        return count;
      }
      if (!AwaitRetry(count)) {
        return count == 0 ? 0 : -1;
      }
    }
  }

  bool Send(const std::string& bytes) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const int count = SSL_write(ssl_, bytes.data() + sent,
                                  static_cast<int>(std::min<std::size_t>(
                                      bytes.size() - sent, INT_MAX)));
      if (count > 0) {
        sent += static_cast<std::size_t>(count);
      } else if (!AwaitRetry(count)) {
        return false;
      }
    }
    return true;
  }

  void Close() override {
    // After a fatal error OpenSSL must not be asked to shut down.
    if (!broken_) {
      while (SSL_shutdown(ssl_) < 0 && AwaitRetry(-1)) {
      }
    }
    CloseGently(Release(), stopping_);
  }

  void CloseWithoutNotify() override { CloseGently(Release(), stopping_); }

  void Reset() override { CloseWithReset(Release()); }

 private:
  int Release() {
    const int s = s_;
    s_ = -1;
    return s;
  }

  // After an SSL call returned result: waits for the socket and gives true
  // when the call is to be made again; false at the end or on an error.
  bool AwaitRetry(int result) {
    const int error = SSL_get_error(ssl_, result);
    // Each call must start with an empty error queue.
    ERR_clear_error();
    switch (error) {
      case SSL_ERROR_WANT_READ:
        Wait(s_, POLLIN, kLookMilliseconds);
        return !stopping_;
      case SSL_ERROR_WANT_WRITE:
        Wait(s_, POLLOUT, kLookMilliseconds);
        return !stopping_;
      case SSL_ERROR_ZERO_RETURN:
        return false;
      default:
        broken_ = true;
        return false;
    }
  }

  int s_;
  SSL* ssl_;
  const std::atomic<bool>& stopping_;
  bool broken_ = false;
};

class TlsLayer : public ChannelLayer {
 public:
  explicit TlsLayer(TlsOptions options) : options_(std::move(options)) {
    if (options_.garbage.empty()) {
      options_.garbage = DefaultGarbage();
    }
    context_ = SSL_CTX_new(TLS_server_method());
    if (context_ == nullptr ||
        SSL_CTX_use_certificate_chain_file(
            context_, options_.identity.chain.string().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_,
                                    options_.identity.key.string().c_str(),
                                    SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_set_min_proto_version(context_,
                                      OpenSslVersion(options_.oldest)) != 1 ||
        SSL_CTX_set_max_proto_version(context_,
                                      OpenSslVersion(options_.newest)) != 1) {
      SSL_CTX_free(context_);
      throw std::runtime_error("TLS test server: bad identity or versions");
    }
    if (options_.oldest < TlsVersion::k1_2) {
      // OpenSSL 3 serves TLS 1.0 and 1.1 (SHA-1 signatures) at level 0 only.
      SSL_CTX_set_cipher_list(context_, "DEFAULT:@SECLEVEL=0");
    }
    SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE);
    SSL_CTX_set_client_hello_cb(context_, &TlsLayer::OnHello, this);
  }
  ~TlsLayer() override { SSL_CTX_free(context_); }

  const char* Scheme() const override { return "https"; }

  std::unique_ptr<Channel> Accept(std::intptr_t connection,
                                  const std::atomic<bool>& stopping) override {
    const int s = static_cast<int>(connection);
    BlockBrokenPipeSignal();
    ERR_clear_error();
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    SSL* ssl = SSL_new(context_);
    Hello hello;
    SSL_set_app_data(ssl, &hello);
    SSL_set_fd(ssl, s);
    const auto deadline = std::chrono::steady_clock::now() + kHandshakeWait;
    int error = SSL_ERROR_NONE;
    while (true) {
      const int result = SSL_accept(ssl);
      if (result == 1) {
        break;
      }
      error = SSL_get_error(ssl, result);
      if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) ||
          stopping || std::chrono::steady_clock::now() > deadline) {
        break;
      }
      Wait(s, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT,
           kLookMilliseconds);
    }
    ERR_clear_error();
    SSL_set_app_data(ssl, nullptr);
    Record({hello.serverName,
            SSL_is_init_finished(ssl) ? SSL_get_version(ssl) : ""});
    if (SSL_is_init_finished(ssl)) {
      return std::make_unique<TlsChannel>(s, ssl, stopping);
    }
    SSL_free(ssl);
    if (error == SSL_ERROR_WANT_CLIENT_HELLO_CB) {
      PlayHostileHandshake(s, stopping);
    } else {
      close(s);
    }
    return nullptr;
  }

  std::vector<TlsConnection> Connections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
  }

 private:
  // Records the hello; a hostile handshake stops OpenSSL right after it.
  static int OnHello(SSL* ssl, int*, void* argument) {
    auto* hello = static_cast<Hello*>(SSL_get_app_data(ssl));
    if (hello != nullptr && !hello->seen) {
      hello->seen = true;
      hello->serverName = ServerName(ssl);
    }
    return static_cast<TlsLayer*>(argument)->options_.handshake ==
                   TlsHandshake::kComplete
               ? SSL_CLIENT_HELLO_SUCCESS
               : SSL_CLIENT_HELLO_RETRY;
  }

  void PlayHostileHandshake(int s, const std::atomic<bool>& stopping) {
    switch (options_.handshake) {
      case TlsHandshake::kStall:
        DropUntilClientCloses(s, stopping,
                              std::chrono::steady_clock::time_point::max());
        close(s);
        return;
      case TlsHandshake::kReset:
        CloseWithReset(s);
        return;
      case TlsHandshake::kGarbage:
        SendRaw(s, options_.garbage, stopping);
        CloseGently(s, stopping);
        return;
      case TlsHandshake::kComplete:
        close(s);
        return;
    }
  }

  void Record(TlsConnection connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back(std::move(connection));
  }

  TlsOptions options_;
  SSL_CTX* context_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<TlsConnection> connections_;
};

}  // namespace

TlsScriptedServer::TlsScriptedServer(TlsOptions options, Script defaultScript)
    : ScriptedServer(std::make_unique<TlsLayer>(std::move(options)),
                     std::move(defaultScript)) {}

std::vector<TlsConnection> TlsScriptedServer::Connections() const {
  return static_cast<const TlsLayer&>(Layer()).Connections();
}

}  // namespace test_server
