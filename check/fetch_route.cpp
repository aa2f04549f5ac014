/*
 * Chooses a proxy for the URL, then connects to it or straight to the server; for https through a
 * proxy it also opens a tunnel, while TLS is started later by the caller.
 */
#include "check/fetch_route.h"

#include "check/proxy_choice.h"
#include "check/proxy_tunnel.h"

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
    // Only plain http through a proxy names the whole URL in its request; https goes through the
    // tunnel to the server itself.
    route.absoluteForm = !parts.tls;
    route.connection = platform::OpenConnection(
        proxy.host, proxy.port, deadlines.Wait(), &fetched.connectFailure);
  }
  if (route.connection == nullptr) {
    return FetchEnd::kNoConnection;
  }
  if (fetched.viaProxy && parts.tls) {
    return StartTunnel(route.connection, parts, route.proxyAuthorization,
                       deadlines, fetched);
  }
  return FetchEnd::kDone;
}
