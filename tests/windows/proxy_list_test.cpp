// WinHTTP's proxy and bypass lists as the Windows backend reads them; pure
// text rules, so they run on every system.
#include "platform/win32/proxy_list.h"

#include <gtest/gtest.h>

namespace {

using platform::proxy_list::ProxyFor;

struct Case {
  const char* list;
  const char* bypass;
  const char* url;
  const char* proxy;
};

TEST(ProxyList, ChoosesTheEntryForTheUrlsScheme) {
  const Case cases[] = {
      // One proxy for every scheme; any other scheme is fetched as HTTP.
      {"proxy:8080", "", "http://example.com/v.txt", "http://proxy:8080"},
      {"proxy:8080", "", "HTTPS://example.com/", "http://proxy:8080"},
      {"proxy:8080", "", "ftp://example.com/", "http://proxy:8080"},
      {"proxy", "", "http://example.com/", "http://proxy:80"},
      {"http://proxy:3128/", "", "http://example.com/", "http://proxy:3128"},
      {"[fd00::1]:3128", "", "http://example.com/", "http://[fd00::1]:3128"},
      {"[fd00::1]", "", "http://example.com/", "http://[fd00::1]:80"},
      // Per scheme, in any letter case, first entry of a scheme winning.
      {"http=web:80;https=tls:443", "", "https://a.b/", "http://tls:443"},
      {"http=web:80;https=tls:443", "", "http://a.b/", "http://web:80"},
      {"HTTPS=one:1 https=two:2", "", "https://a.b/", "http://one:1"},
      {"ftp=f:21;http=web:80", "", "https://a.b/", ""},
      {"https=tls:443;all:8080", "", "http://a.b/", "http://all:8080"},
      // Proxies the check cannot speak to, and no proxy at all.
      {"socks=s:1080", "", "http://a.b/", ""},
      {"https=socks://s:1080", "", "https://a.b/", ""},
      {"https://tls:443", "", "https://a.b/", ""},
      {"", "", "http://a.b/", ""},
      {" ; ;", "", "http://a.b/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyFor(c.list, c.bypass, c.url), c.proxy)
        << c.list << " | " << c.url;
  }
}

TEST(ProxyList, BypassListSendsMatchingHostsDirect) {
  const Case cases[] = {
      {"p:1", "<local>", "http://intranet/v.txt", ""},
      {"p:1", "<local>", "http://user:pw@intranet:8080/", ""},
      {"p:1", "<local>", "http://example.com/", "http://p:1"},
      {"p:1", "<LOCAL>", "http://127.0.0.1/", "http://p:1"},
      {"p:1", "*.example.com", "http://a.EXAMPLE.com/", ""},
      {"p:1", "*.example.com", "http://example.com/", "http://p:1"},
      {"p:1", "10.*;*.lan", "http://10.1.2.3:81/", ""},
      {"p:1", "10.*;*.lan", "http://printer.lan/", ""},
      {"p:1", "10.*;*.lan", "http://110.1.2.3/", "http://p:1"},
      {"p:1", "*ex*le*", "http://www.example.org/", ""},
      {"p:1", "a*b*c*d", "http://aXbYcZ/", "http://p:1"},
      {"p:1", "::1", "http://[::1]:8080/", ""},
      // An entry led by a scheme holds for that scheme alone.
      {"p:1", "https://secure.lan", "https://secure.lan/", ""},
      {"p:1", "https://secure.lan", "http://secure.lan/", "http://p:1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyFor(c.list, c.bypass, c.url), c.proxy)
        << c.bypass << " | " << c.url;
  }
}

}  // namespace
