#include "check/url_reference.h"

#include <gtest/gtest.h>

namespace {

// RFC 3986 section 5.4's examples, against its base URL.
TEST(ResolveReference, GivesTheTargetsOfRfc3986) {
  const char* base = "http://a/b/c/d;p?q";
  const struct {
    const char* reference;
    const char* target;
  } cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q"},
      {"g#s", "http://a/b/c/g"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"HTTPS://Other:8443/x/../v.txt", "HTTPS://Other:8443/v.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveReference(base, c.reference), c.target) << c.reference;
  }
  // A base with an authority and no path merges as from "/".
  EXPECT_EQ(ResolveReference("http://h", "v.txt"), "http://h/v.txt");
}

TEST(SchemeOf, IsTheSchemeInLowerCase) {
  EXPECT_EQ(SchemeOf("HTTPS://h/"), "https");
  EXPECT_EQ(SchemeOf("ftp://h/"), "ftp");
  EXPECT_EQ(SchemeOf("/relative"), "");
  EXPECT_EQ(SchemeOf("1http://h/"), "");
}

}  // namespace
