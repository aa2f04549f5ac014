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
      {"http://example.com:x/a", true, "example.com", 0, "a"},
      {"http://example.com: +8080/a", true, "example.com", 8080, "a"},
      {"http://example.com:65617/a", true, "example.com", 81, "a"},
      {"http://example.com:-1/a", true, "example.com", 65535, "a"},
      // Wraps like unsigned 64-bit arithmetic, then keeps the low 16 bits.
      {"http://example.com:99999999999999999999999/a", true, "example.com",
       65535, "a"},
      {"http://example.com", true, "example.com", 80, ""},
      {"http://example.com/", true, "example.com", 80, ""},
      {"http://example.com/a:b/c", true, "example.com", 80, "a:b/c"},
      {"http://user:secret@example.com:81/a", true, "example.com", 81, "a"},
      {"http://example.com/users/@me/v.txt", true, "example.com", 80,
       "users/@me/v.txt"},
      {"http://example.com/s.php?a=1&b=2#top  ", true, "example.com", 80,
       "s.php?a=1&b=2#top  "},
      {"ftp://example.com/a", true, "example.com", 80, "a"},
      {"https://example.com/a", true, "example.com", 443, "a", true},
      {"HtTpS://example.com:8443", true, "example.com", 8443, "", true},
      {"https://example.com:/a", true, "example.com", 443, "a", true},
      {"https://example.com:80/a", true, "example.com", 80, "a", true},
      {"httpss://example.com/a", true, "example.com", 80, "a"},
      {" https://example.com/a", true, "example.com", 80, "a"},
      {"example.com/a", false, "", 0, ""},
      {"http:///a", false, "", 0, ""},
      {"http://user@/a", false, "", 0, ""},
      {"http://:81/a", false, "", 0, ""},
      {"", false, "", 0, ""},
      {"http://example.com/a\r\nX-Injected: 1", false, "", 0, ""},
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

TEST(RequestBytes, AreExactlyTheFiveLines) {
  UrlParts parts{"example.com", 80, "dir/v.txt?x=1 "};
  EXPECT_EQ(RequestBytes(parts),
            "GET /dir/v.txt?x=1  HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Host: example.com\r\n"
            "Connection: close\r\n"
            "\r\n");
  parts = {"10.0.0.1", 81, ""};
  EXPECT_EQ(RequestBytes(parts),
            "GET / HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Host: 10.0.0.1:81\r\n"
            "Connection: close\r\n"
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

}  // namespace
