#include "check/fetch_route.h"

#include "check/answer_head.h"
#include "check/fetch_exchange.h"
#include "check/proxy_choice.h"

namespace {

// Asks the proxy for a tunnel to parts' host and port: kDone once it
// answers 2xx with nothing after its head.
FetchEnd OpenTunnel(platform::Connection* connection, const UrlParts& parts,
                    const std::string& authorization,
                    const Deadlines& deadlines, Fetched& fetched) {
  const std::string request = ConnectRequestBytes(parts, authorization);
  if (!platform::SendAllBytes(connection, request.data(), request.size(),
                              deadlines.Wait())) {
    return FetchEnd::kRequestNotSent;
  }
  std::string answer = AnswerBuffer();
  const std::size_t headLength =
      ReadFinalAnswerHead(connection, answer, deadlines.Wait());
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

}  // namespace

FetchEnd OpenRoute(std::string_view url, const UrlParts& parts,
                   const Deadlines& deadlines, Route& route, Fetched& fetched) {
  const std::string proxyUrl = ProxyFor(url, parts);
  fetched.viaProxy = !proxyUrl.empty();
  if (!fetched.viaProxy) {
    route.connection = platform::OpenConnection(
        parts.host, parts.port, deadlines.Wait(), &fetched.connectFailure);
  } else {
    UrlParts proxy;
    if (!SplitProxyUrl(proxyUrl, proxy)) {
      return FetchEnd::kProxyUnsupported;
    }
    route.proxyAuthorization = ProxyAuthorization(proxy);
    route.absoluteForm = !parts.tls;
    route.connection = platform::OpenConnection(
        proxy.host, proxy.port, deadlines.Wait(), &fetched.connectFailure);
  }
  if (route.connection == nullptr) {
    return FetchEnd::kNoConnection;
  }
  if (fetched.viaProxy && parts.tls) {
    return OpenTunnel(route.connection, parts, route.proxyAuthorization,
                      deadlines, fetched);
  }
  return FetchEnd::kDone;
}
