// Which proxy a URL is fetched through: the desktop's settings when the
// program handed them over and they name one, else the environment by
// curl's rules. Only HTTP proxies are spoken to.
#pragma once

#include <string>
#include <string_view>

#include "check/url_parts.h"

// The desktop's lookup (platform::DesktopProxyFor), handed over at start-up;
// without it the environment alone counts.
void UseDesktopProxySettings(std::string (*lookup)(const std::string& url));

// The proxy variables of the environment that count for a URL.
struct ProxyVariables {
  std::string http;     // http_proxy (lower case only)
  std::string https;    // https_proxy, else HTTPS_PROXY
  std::string all;      // all_proxy, else ALL_PROXY
  std::string noProxy;  // no_proxy, else NO_PROXY
};
ProxyVariables ProxyVariablesOfEnvironment();

// The proxy URL the variables name for a URL of parts: https_proxy for TLS,
// http_proxy otherwise, all_proxy for either; empty when none does or
// no_proxy names the host.
std::string ProxyFromVariables(const UrlParts& parts,
                               const ProxyVariables& variables);

// Whether a no_proxy list names host: "*" names every host; an entry names
// its own host and every name that ends in "." + entry (a leading "." in
// the entry is ignored); entries are separated by commas and blanks and
// compared without regard to letter case; an IPv6 entry may stand in [].
bool NoProxyNames(std::string_view list, std::string_view host);

// The proxy for url (its parts given too): empty for a direct connection.
std::string ProxyFor(std::string_view url, const UrlParts& parts);

// A proxy URL split: "http://" in front when it names no scheme, port 1080
// when it names none. False for a proxy of another scheme (https, socks)
// or a URL that does not split.
bool SplitProxyUrl(std::string_view proxyUrl, UrlParts& proxy);

// The Proxy-Authorization value for the proxy's user name and password
// ("Basic " + base64 of them, percent-decoded); empty without them.
std::string ProxyAuthorization(const UrlParts& proxy);
