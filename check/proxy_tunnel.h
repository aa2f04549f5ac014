// The proxy's tunnel (CONNECT) as a layer of the connection: put on top of
// the connection to the proxy, it asks for a tunnel to the URL's server, and
// what goes through it afterwards is the server's, TLS included.
#pragma once

#include <string>

#include "check/http_fetch.h"
#include "check/url_parts.h"
#include "check/waits.h"
#include "platform/platform.h"

// Puts a tunnel to parts' host and port on top of connection, an open
// connection to a proxy: kDone once the proxy answers 2xx with nothing after
// its head, else why not. fetched.status gets the proxy's status. The
// connection is the caller's to close either way.
FetchEnd StartTunnel(platform::Connection* connection, const UrlParts& parts,
                     const std::string& authorization,
                     const Deadlines& deadlines, Fetched& fetched);
