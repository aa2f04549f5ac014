#include "check/url_parts.h"

#include <gtest/gtest.h>

#include "check/temporary_path.h"

namespace {

struct SplitCase {
  const char* url;
  bool split;
  const char* host;
  int port;
  const char* path;
  bool tls = false;
};

TEST(SplitUrl, FindsHostPortAndPath) {
  const SplitCase cases[] = {
      {"http://example.com/v/version.txt", true, "example.com", 80,
       "v/version.txt"},
      {"http://example.com:81/a", true, "example.com", 81, "a"},
      {"http://example.com:80/a", true, "example.com", 80, "a"},
      {"http://example.com:/a", true, "example.com", 80, "a"},
      {"http://example.com: +8080/a", true, "example.com", 8080, "a"},
      {"http://example.com:65535/a", true, "example.com", 65535, "a"},
      {"http://example.com", true, "example.com", 80, ""},
      {"http://example.com/", true, "example.com", 80, ""},
      {"http://example.com?v=1", true, "example.com", 80, "?v=1"},
      {"http://example.com/a:b/c", true, "example.com", 80, "a:b/c"},
      {"http://user:secret@example.com:81/a", true, "example.com", 81, "a"},
      {"http://user:p@ss@example.com/a", true, "example.com", 80, "a"},
      {"http://example.com/users/@me/v.txt", true, "example.com", 80,
       "users/@me/v.txt"},
      {"ftp://example.com/a", true, "example.com", 80, "a"},
      {"https://example.com/a", true, "example.com", 443, "a", true},
      {"HtTpS://example.com:8443", true, "example.com", 8443, "", true},
      {"https://example.com:/a", true, "example.com", 443, "a", true},
      {"https://example.com:80/a", true, "example.com", 80, "a", true},
      {"httpss://example.com/a", true, "example.com", 80, "a"},
      // Blanks and control bytes around the URL and the fragment go.
      {" \t https://example.com/a \r\n", true, "example.com", 443, "a", true},
      {"http://example.com/s.php?a=1&b=2#top  ", true, "example.com", 80,
       "s.php?a=1&b=2"},
      {"http://example.com#/a", true, "example.com", 80, ""},
      // IPv6 literals in brackets.
      {"http://[::1]:8080/v.txt", true, "::1", 8080, "v.txt"},
      {"https://[2001:db8::1]/", true, "2001:db8::1", 443, "", true},
      {"http://[::ffff:127.0.0.1]", true, "::ffff:127.0.0.1", 80, ""},
      // What cannot be fetched.
      {"example.com/a", false, "", 0, ""},
      {"http:///a", false, "", 0, ""},
      {"http://user@/a", false, "", 0, ""},
      {"http://:81/a", false, "", 0, ""},
      {"", false, "", 0, ""},
      {"http://example.com:0/a", false, "", 0, ""},
      {"http://example.com:65536/a", false, "", 0, ""},
      {"http://example.com:83618/a", false, "", 0, ""},
      {"http://example.com:-1/a", false, "", 0, ""},
      {"http://example.com:x/a", false, "", 0, ""},
      {"http://[::1/a", false, "", 0, ""},
      {"http://[::1]x/a", false, "", 0, ""},
      {"http://[example.com]/a", false, "", 0, ""},
      {"http://exa mple.com/a", false, "", 0, ""},
      {"http://example.com\r\nX-Injected: 1/a", false, "", 0, ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.url);
    UrlParts parts;
    ASSERT_EQ(SplitUrl(c.url, parts), c.split);
    if (!c.split) continue;
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.tls, c.tls);
  }
}

TEST(SplitUrl, PercentEncodesWhatATargetMayNotHold) {
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"http://h/a b/c.txt", "a%20b/c.txt"},
      {"http://h/%41%zz%4", "%41%25zz%254"},
      {"http://h/\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"http://h/caf\xC3\xA9\x7F", "caf%C3%A9%7F"},
      {"http://h/a\r\nX-Injected: 1", "a%0D%0AX-Injected:%201"},
      {"http://h/ok-._~!$&'()*+,;=:@/?q=1", "ok-._~!$&'()*+,;=:@/?q=1"},
  };
  for (const auto& c : cases) {
    UrlParts parts;
    ASSERT_TRUE(SplitUrl(c.url, parts)) << c.url;
    EXPECT_EQ(parts.path, c.path) << c.url;
  }
}

TEST(RequestBytes, AreExactlyTheFiveLines) {
  UrlParts parts;
  ASSERT_TRUE(SplitUrl("http://example.com/dir/v.txt?x=1", parts));
  EXPECT_EQ(RequestBytes(parts),
            "GET /dir/v.txt?x=1 HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Host: example.com\r\n"
            "Connection: close\r\n"
            "\r\n");
  // Through a proxy: the whole URL as the target, and the credentials.
  ASSERT_TRUE(SplitUrl("http://[::1]:81/", parts));
  EXPECT_EQ(RequestBytes(parts, true, "Basic dTpw"),
            "GET http://[::1]:81/ HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Host: [::1]:81\r\n"
            "Connection: close\r\n"
            "Proxy-Authorization: Basic dTpw\r\n"
            "\r\n");
}

// The tunnel's authority always names the port, an IPv6 host in [].
TEST(RequestBytes, ConnectNamesHostAndPort) {
  UrlParts parts;
  ASSERT_TRUE(SplitUrl("https://example.com/v.txt", parts));
  EXPECT_EQ(ConnectRequestBytes(parts, ""),
            "CONNECT example.com:443 HTTP/1.1\r\n"
            "Host: example.com:443\r\n"
            "\r\n");
  ASSERT_TRUE(SplitUrl("https://[::1]:8443/", parts));
  EXPECT_EQ(ConnectRequestBytes(parts, "Basic dTpw"),
            "CONNECT [::1]:8443 HTTP/1.1\r\n"
            "Host: [::1]:8443\r\n"
            "Proxy-Authorization: Basic dTpw\r\n"
            "\r\n");
}

TEST(RequestBytes, HostLineNamesThePortUnlessItIsTheSchemes) {
  const struct {
    const char* url;
    const char* hostLine;
  } cases[] = {
      {"http://h/", "Host: h\r\n"},
      {"http://h:443/", "Host: h:443\r\n"},
      {"https://h/", "Host: h\r\n"},
      {"https://h:443/", "Host: h\r\n"},
      {"https://h:80/", "Host: h:80\r\n"},
      {"HTTPS://h:8443/", "Host: h:8443\r\n"},
      {"http://[::1]/", "Host: [::1]\r\n"},
      {"https://[::1]:8443/", "Host: [::1]:8443\r\n"},
  };
  for (const auto& c : cases) {
    UrlParts parts;
    ASSERT_TRUE(SplitUrl(c.url, parts)) << c.url;
    EXPECT_NE(RequestBytes(parts).find(c.hostLine), std::string::npos) << c.url;
  }
}

TEST(TemporaryPath, FilePartAndPortableName) {
  const struct {
    const char* url;
    const char* filePart;
    const char* portable;
  } cases[] = {
      {"http://h/a/version.txt", "version.txt", "version.txt"},
      {"http://h/a\\b.txt", "b.txt", "b.txt"},
      {"http://h/get.php?v=1&x=<2>|*", "get.php?v=1&x=<2>|*",
       "get.php_v=1&x=_2___"},
      {"http://h/dir/", "", ""},
      {"http://h/v.txt\"junk", "v.txt", "v.txt"},
      {"\"plain\"rest", "plain", "plain"},
      {"name:with\tcontrol", "name:with\tcontrol", "name_with_control"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(FilePartOfUrl(c.url), c.filePart);
    EXPECT_EQ(PortableFileName(FilePartOfUrl(c.url)), c.portable);
  }
}

// The name a verified installer keeps: never a query, never a name that
// leads out of its folder.
TEST(TemporaryPath, InstallerFileName) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://h/a/editor-1.02-setup.exe", "editor-1.02-setup.exe"},
      {"https://h/get/setup.exe?token=a/b", "setup.exe"},
      // The path as it is requested: bytes a request may not hold escaped.
      {"https://h/a/b:c|d*.msi", "b_c%7Cd_.msi"},
      {"https://h/a/%2e%2e", "%2e%2e"},
      {"https://h/dir/", "download"},
      {"https://h", "download"},
      {"https://h/a/..", "download"},
      {"https://h/.", "download"},
      {"not a url", "download"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallerFileName(c.url), c.name) << c.url;
  }
}

}  // namespace
