// A certificate's subjectAltName over any bytes: reading it stays within the
// bytes and gives names taken from them, and no host that is not a name in
// them, nor a name through a malformed wildcard, is ever matched.
#include <cstdint>
#include <string>

#include "platform/certificate_names.h"
#include "platform/subject_alt_name.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string host = input.ConsumeRandomLengthString(64);
  const std::string der = input.ConsumeRemainingBytesAsString();
  const platform::CertificateNames names = platform::SubjectAltNames(der);
  for (const std::string& name : names.dnsNames) {
    FUZZ_REQUIRE(der.find(name) != std::string::npos);
  }
  for (const std::string& address : names.ipAddresses) {
    FUZZ_REQUIRE(der.find(address) != std::string::npos);
  }
  if (!platform::CertificateNamesHost(names, host, "")) return 0;
  // A match is an entry equal to the host (but for letter case and one
  // final dot of the host), or "*." and the host past its first label.
  std::string bare = host;
  if (!bare.empty() && bare.back() == '.') bare.pop_back();
  bool explained = false;
  for (const std::string& name : names.dnsNames) {
    const std::size_t dot = bare.find('.');
    explained =
        explained || EqualsIgnoringCase(name, bare) ||
        (dot != std::string::npos && dot > 0 && name.size() > 2 &&
         name.substr(0, 2) == "*." && name.find('*', 1) == std::string::npos &&
         name.find('.', 2) != std::string::npos &&
         EqualsIgnoringCase(name.substr(2), bare.substr(dot + 1)));
  }
  FUZZ_REQUIRE(explained);
  return 0;
}
