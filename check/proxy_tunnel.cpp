#include "check/proxy_tunnel.h"

#include <memory>

#include "check/answer_head.h"
#include "check/fetch_exchange.h"
#include "platform/connection_layer.h"

namespace {

// Once open, the tunnel adds nothing to the bytes: the proxy's head was read
// whole and nothing came after it, so the layer below holds only the
// server's.
class Tunnel final : public platform::ConnectionLayer {
 public:
  explicit Tunnel(std::unique_ptr<platform::ConnectionLayer> below)
      : below_(std::move(below)) {}

  // The CONNECT exchange with the proxy below.
  FetchEnd Open(const UrlParts& parts, const std::string& authorization,
                const Deadlines& deadlines, Fetched& fetched) {
    const std::string request = ConnectRequestBytes(parts, authorization);
    if (!below_->SendAll(request.data(), request.size(), deadlines.Wait())) {
      return FetchEnd::kRequestNotSent;
    }
    std::string answer = AnswerBuffer();
    const std::size_t headLength =
        ReadFinalAnswerHead(*below_, answer, deadlines.Wait());
    if (headLength == 0) {
      return FetchEnd::kProxyRefused;
    }
    fetched.status = ReadAnswerHead(answer.substr(0, headLength)).statusCode;
    // The server speaks only after the client's hello: bytes after the head
    // are not the server's.
    return fetched.status / 100 == 2 && answer.size() == headLength
               ? FetchEnd::kDone
               : FetchEnd::kProxyRefused;
  }

  bool SendAll(const char* bytes, std::size_t count,
               std::int64_t deadline) override {
    return below_->SendAll(bytes, count, deadline);
  }
  platform::Received ReceiveSome(char* buffer, std::size_t most,
                                 std::int64_t deadline) override {
    return below_->ReceiveSome(buffer, most, deadline);
  }

 private:
  std::unique_ptr<platform::ConnectionLayer> below_;
};

}  // namespace

FetchEnd StartTunnel(platform::Connection* connection, const UrlParts& parts,
                     const std::string& authorization,
                     const Deadlines& deadlines, Fetched& fetched) {
  return platform::PutOnTop<Tunnel>(connection)
      .Open(parts, authorization, deadlines, fetched);
}
