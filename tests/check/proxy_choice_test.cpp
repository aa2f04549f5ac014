/*
 * Tests proxy selection from curl-style environment variables, and the splitting of proxy URLs
 * with their Basic credentials. It also tests fetches through a ScriptedServer acting as the
 * proxy: an absolute-form GET for http, a CONNECT tunnel for https, and what a refusal or a
 * malformed tunnel answer leads to. ProxyFetchTest unsets the three variables after each test, so
 * a proxy set by one test cannot route the next.
 */
#include "check/proxy_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "check/http_fetch.h"
#include "tests/check/fetch_fixture.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_environment.h"

namespace {

using test_server::ScriptedServer;
using test_server::Send;

// Splits a URL for the proxy choice, failing the test if it cannot be split.
UrlParts Parts(const char* url) {
  UrlParts parts;
  EXPECT_TRUE(SplitUrl(url, parts)) << url;
  return parts;
}

TEST(ProxyChoice, FollowsTheVariablesOfCurl) {
  // ProxyVariables reads as http, https, all, and no_proxy, in that order; set fills all four.
  // no_proxy entries are separated by commas, blanks or both, and include a bracketed IPv6
  // address.
  const ProxyVariables set = {"http://hp:1", "http://sp:2", "http://ap:3",
                              "example.org, .internal.example  [::1],10.0.0.1"};
  const struct {
    const char* url;
    ProxyVariables variables;
    const char* proxy;
  } cases[] = {
      {"http://h/", set, "http://hp:1"},
      {"https://h/", set, "http://sp:2"},
      {"http://h/", {"", "", "http://ap:3", ""}, "http://ap:3"},
      {"https://h/", {"http://hp:1", "", "http://ap:3", ""}, "http://ap:3"},
      {"https://h/", {"http://hp:1", "", "", ""}, ""},
      {"http://example.org/", set, ""},
      {"http://www.EXAMPLE.org/", set, ""},
      {"http://notexample.org/", set, "http://hp:1"},
      {"http://a.internal.example/", set, ""},
      {"http://internal.example/", set, ""},
      {"http://[::1]/", set, ""},
      {"http://10.0.0.1/", set, ""},
      {"http://10.0.0.12/", set, "http://hp:1"},
      {"https://any/", {"", "http://sp:2", "", "*"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProxyFromVariables(Parts(c.url), c.variables), c.proxy)
        << c.url << " no_proxy=" << c.variables.noProxy;
  }
}

TEST(ProxyChoice, SplitsProxyUrlsAndTheirCredentials) {
  const struct {
    const char* proxy;
    bool split;
    const char* host;
    int port;
    const char* authorization;
  } cases[] = {
      {"proxy.example:3128", true, "proxy.example", 3128, ""},
      {"http://proxy.example", true, "proxy.example", 1080, ""},
      {"HTTP://[::1]:8080/", true, "::1", 8080, ""},
      // "Aladdin:open sesame", RFC 7617's example.
      {"http://Aladdin:open%20sesame@p:1", true, "p", 1,
       "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
      {"http://user@p:1", true, "p", 1, "Basic dXNlcjo="},
      {"socks5://p:1080", false, "", 0, ""},
      {"https://p:443", false, "", 0, ""},
      {"http://p:99999", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    UrlParts proxy;
    ASSERT_EQ(SplitProxyUrl(c.proxy, proxy), c.split) << c.proxy;
    if (!c.split) continue;
    EXPECT_EQ(proxy.host, c.host) << c.proxy;
    EXPECT_EQ(proxy.port, c.port) << c.proxy;
    EXPECT_EQ(ProxyAuthorization(proxy), c.authorization) << c.proxy;
  }
}

// A sink for fetches that never reach a body.
struct NoBody final : BodySink {
  bool Open() override {
    // Every fetch here must end before any body, so an Open fails the test.
    ADD_FAILURE() << "a body was opened";
    return false;
  }
  bool Write(std::string_view) override { return false; }
  bool Keep() override { return false; }
  void Drop() override {}
};

// The environment's proxy, set for one test and taken back after it.
class ProxyFetchTest : public FetchTest {
 public:
  void TearDown() override {
    // Unsets all three names whether or not the test set them, before the base fixture ends the
    // network.
    for (const char* name : {"http_proxy", "https_proxy", "no_proxy"}) {
      test_server::UnsetEnvironment(name);
    }
    FetchTest::TearDown();
  }
};

TEST_F(ProxyFetchTest, SendsAbsoluteFormThroughTheProxy) {
  ScriptedServer proxy(
      {Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  test_server::SetEnvironment(
      "http_proxy", "http://u:p@127.0.0.1:" + std::to_string(proxy.Port()));
  // The proxy receives the full URL in the request line and the origin in Host. The user and
  // password of http_proxy travel as Proxy-Authorization, the last header line.
  EXPECT_EQ(Fetch("http://origin.invalid:8080/v.txt?a=1"), 1);
  EXPECT_EQ(TargetContent(), "ok");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0],
            "GET http://origin.invalid:8080/v.txt?a=1 HTTP/1.1\r\n"
            "Accept: */*\r\nHost: origin.invalid:8080\r\n"
            "Connection: close\r\nProxy-Authorization: Basic dTpw\r\n\r\n");
  // no_proxy names the host: straight to it (and nothing there).
  test_server::SetEnvironment("no_proxy", "origin.invalid");
  // The fetch now bypasses the proxy and fails on the unresolvable host; the proxy's count stays
  // at one.
  EXPECT_EQ(Fetch("http://origin.invalid:8080/v.txt"), 0);
  EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST_F(ProxyFetchTest, AProxyThatRefusesFailsTheDownload) {
  const std::string refusal =
      "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n";
  // Both schemes go to the same refusing proxy, and both fail with nothing stored. For https the
  // proxy sees only a CONNECT to the default port 443.
  for (const char* url :
       {"http://origin.invalid/v.txt", "https://origin.invalid/v.txt"}) {
    ScriptedServer proxy({Send(refusal)});
    const std::string proxyUrl =
        "http://127.0.0.1:" + std::to_string(proxy.Port());
    test_server::SetEnvironment("http_proxy", proxyUrl);
    test_server::SetEnvironment("https_proxy", proxyUrl);
    EXPECT_EQ(Fetch(url), 0) << url;
    EXPECT_EQ(TargetContent(), "<none>");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    if (std::string(url).starts_with("https")) {
      EXPECT_EQ(proxy.Requests()[0],
                "CONNECT origin.invalid:443 HTTP/1.1\r\n"
                "Host: origin.invalid:443\r\n\r\n");
    }
  }
}

// The tunnel's own outcomes, told apart by how the fetch ends: once the
// proxy's 2xx opens it, TLS runs through it (and here meets the proxy's
// close); anything else is the proxy's refusal.
TEST_F(ProxyFetchTest, TheTunnelOpensOnlyOnAWhole2xxHead) {
  const std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
  // A complete 2xx head opens the tunnel, after any interim answers. Then TLS meets the proxy's
  // close and the fetch ends as kTlsRefused. Bytes following the 2xx head, a 3xx, no answer, or a
  // head without its blank line all end as kProxyRefused. status stays 0 where no head was
  // completed.
  const struct {
    const char* name;
    std::string answer;
    FetchEnd end;
    int status;
  } cases[] = {
      {"2xx", established, FetchEnd::kTlsRefused, 200},
      {"after interim answers",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\n" +
           established,
       FetchEnd::kTlsRefused, 200},
      {"bytes after the head", established + "\x16\x03\x01",
       FetchEnd::kProxyRefused, 200},
      {"3xx", "HTTP/1.1 302 Found\r\nLocation: https://h/\r\n\r\n",
       FetchEnd::kProxyRefused, 302},
      {"closed at once", "", FetchEnd::kProxyRefused, 0},
      {"head cut short", "HTTP/1.1 200 Connection established\r\n",
       FetchEnd::kProxyRefused, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer proxy({Send(c.answer)});
    test_server::SetEnvironment(
        "https_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()));
    NoBody sink;
    // The explicit port 8443 must appear unchanged in both the CONNECT target and its Host line.
    const Fetched fetched = FetchUrl("https://origin.invalid:8443/v.txt", sink);
    EXPECT_EQ(fetched.end, c.end);
    EXPECT_EQ(fetched.status, c.status);
    EXPECT_TRUE(fetched.viaProxy);
    EXPECT_EQ(proxy.Requests(), std::vector<std::string>{
                                    "CONNECT origin.invalid:8443 HTTP/1.1\r\n"
                                    "Host: origin.invalid:8443\r\n\r\n"});
  }
}

}  // namespace
