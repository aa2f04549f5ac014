// The one rule by which a certificate's subjectAltName names a host, as a
// table of names, hosts and whether they match.
#include "platform/certificate_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CertificateNames;

TEST(CertificateNames, DnsEntriesByTheWildcardRule) {
  struct Case {
    const char* pattern;
    const char* host;
    bool matches;
  } cases[] = {
      {"localhost", "localhost", true},
      {"Update.Example.COM", "update.example.com", true},
      {"update.example.com", "update.example.com.", true},
      {"update.example.com", "update.example.co", false},
      {"update.example.com", "pdate.example.com", false},
      {"update.example.com.", "update.example.com", false},
      {"*.example.com", "update.example.com", true},
      {"*.EXAMPLE.com", "Update.example.COM", true},
      {"*.example.com", "update.example.com.", true},
      // One label, not empty, not more.
      {"*.example.com", "example.com", false},
      {"*.example.com", ".example.com", false},
      {"*.example.com", "a.b.example.com", false},
      // Fewer than three labels.
      {"*.com", "example.com", false},
      {"*.test", "x.test", false},
      {"*.localhost", "a.localhost", false},
      {"*", "localhost", false},
      {"*.", "localhost.", false},
      // Not the whole leftmost label.
      {"f*.example.com", "files.example.com", false},
      {"*s.example.com", "files.example.com", false},
      {"f*s.example.com", "files.example.com", false},
      {"a.*.example.com", "a.b.example.com", false},
      {"*.*.example.com", "a.b.example.com", false},
      {"*.example.*", "a.example.com", false},
      {"**.example.com", "a.example.com", false},
      // Empty labels after the wildcard.
      {"*..com", "a..com", false},
      {"*.example..com", "a.example..com", false},
      {"", "", false},
      {"", "localhost", false},
  };
  for (const Case& c : cases) {
    const CertificateNames names{{c.pattern}, {}};
    EXPECT_EQ(platform::CertificateNamesHost(names, c.host, ""), c.matches)
        << c.pattern << " for " << c.host;
  }
}

TEST(CertificateNames, AnAddressOnlyByAnIpEntryOfTheSameBytes) {
  const std::string loopback4("\x7F\x00\x00\x01", 4);
  const std::string loopback6(std::string(15, '\0') + '\x01');
  const std::string other4("\x7F\x00\x00\x02", 4);
  const CertificateNames both{{"localhost"}, {other4, loopback4}};
  EXPECT_TRUE(platform::CertificateNamesHost(both, "127.0.0.1", loopback4));
  EXPECT_FALSE(platform::CertificateNamesHost(both, "::1", loopback6));
  // An address written as a DNS entry names no address; a name is never
  // found among the IP entries.
  const CertificateNames asDns{{"127.0.0.1", "*.0.0.1"}, {}};
  EXPECT_FALSE(platform::CertificateNamesHost(asDns, "127.0.0.1", loopback4));
  const CertificateNames addressOnly{{}, {loopback4}};
  EXPECT_FALSE(platform::CertificateNamesHost(addressOnly, "localhost", ""));
  // An IPv4 address is no IPv6 one, mapped or not.
  const std::string mapped(std::string(10, '\0') + "\xFF\xFF" + loopback4);
  EXPECT_FALSE(
      platform::CertificateNamesHost(addressOnly, "::ffff:127.0.0.1", mapped));
}

// No subjectAltName: nothing is named, whatever the subject's CN said.
TEST(CertificateNames, WithoutSubjectAltNameNothingMatches) {
  EXPECT_FALSE(platform::CertificateNamesHost({}, "localhost", ""));
  EXPECT_FALSE(platform::CertificateNamesHost(
      {}, "127.0.0.1", std::string("\x7F\x00\x00\x01", 4)));
}

}  // namespace
