// The way to a URL's server for one hop of a fetch: a connection, directly or
// through an HTTP proxy, with the proxy's tunnel for an https URL.
#pragma once

#include <string>
#include <string_view>

#include "check/http_fetch.h"
#include "check/url_parts.h"
#include "check/waits.h"
#include "platform/platform.h"

// The way to a URL's server: a connection, directly or through a proxy
// (for https through its tunnel, TLS started inside it), and how the
// request names its target.
struct Route {
  platform::Connection* connection = nullptr;
  bool absoluteForm = false;
  std::string proxyAuthorization;
};

// Opens the route to parts' server (url is parts' whole URL, for the proxy
// choice): kDone with route.connection set, or why not. fetched says
// whether a proxy was used and, for a refused tunnel, the proxy's status.
// route.connection, when set, is the caller's to close.
FetchEnd OpenRoute(std::string_view url, const UrlParts& parts,
                   const Deadlines& deadlines, Route& route, Fetched& fetched);
