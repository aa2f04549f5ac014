// The subjectAltName extension read from its DER bytes: the DNS names and IP
// addresses it holds, byte for byte, and nothing from a malformed one.
#include "platform/subject_alt_name.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Each int becomes one char, so a value such as 0x82 or 0 stays a single byte; a 0 is appended
// like any other byte rather than ending the string, which the NUL cases need.
std::string Der(std::initializer_list<int> bytes) {
  std::string der;
  for (int byte : bytes) der += static_cast<char>(byte);
  return der;
}

TEST(SubjectAltName, ReadsDnsNamesAndAddressesAndSkipsOtherKinds) {
  struct Case {
    const char* what;
    std::string der;
    Names dnsNames;
    Names ipAddresses;
  } cases[] = {
      {"DNS:localhost, IP:127.0.0.1",
       Der({0x30, 0x11, 0x82, 0x09, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't',
            0x87, 0x04, 127, 0, 0, 1}),
       {"localhost"},
       {Der({127, 0, 0, 1})}},
      {"a NUL inside a name stays",
       Der({0x30, 0x07, 0x82, 0x05, 'a', 0, '.', 'b', 'c'}),
       {std::string("a\0.bc", 5)},
       {}},
      {"URI, e-mail and directory name are no host names",
       Der({0x30, 0x0E, 0x86, 0x03, 'x', ':', 'y', 0x81, 0x01, 'a', 0xA4, 0x00,
            0x82, 0x02, 'o', 'k'}),
       {"ok"},
       {}},
      {"a length in the long form",
       Der({0x30, 0x81, 0x05, 0x82, 0x81, 0x02, 'o', 'k'}),
       {"ok"},
       {}},
      {"an empty sequence", Der({0x30, 0x00}), {}, {}},
      {"cut short inside an entry",
       Der({0x30, 0x05, 0x82, 0x09, 'l', 'o', 'c'}),
       {},
       {}},
      {"an entry longer than its sequence",
       Der({0x30, 0x03, 0x82, 0x03, 'a', 'b', 'c'}),
       {},
       {}},
      {"bytes after the sequence", Der({0x30, 0x00, 0x00}), {}, {}},
      {"no sequence", Der({0x31, 0x04, 0x82, 0x02, 'o', 'k'}), {}, {}},
      {"an indefinite length", Der({0x30, 0x80, 0x00, 0x00}), {}, {}},
      {"a length of four bytes",
       Der({0x30, 0x84, 0x00, 0x00, 0x00, 0x00}),
       {},
       {}},
      {"nothing", "", {}, {}},
  };
  for (const Case& c : cases) {
    // Each case is parsed afresh and both lists compared, so a name landing in the wrong list
    // fails as well.
    const platform::CertificateNames names = platform::SubjectAltNames(c.der);
    EXPECT_EQ(names.dnsNames, c.dnsNames) << c.what;
    EXPECT_EQ(names.ipAddresses, c.ipAddresses) << c.what;
  }
}

}  // namespace
