// Whether a server's certificate names the host the program asked for: one
// rule for every TLS backend, applied after the system has checked the chain.
// A backend reads the DNS names and IP addresses of the certificate's
// subjectAltName and asks CertificateNamesHost.
//
// - Only the subjectAltName counts: a certificate without one names no host,
//   whatever its subject's CN says.
// - An address literal matches an IP entry of the same bytes, never a DNS
//   entry; a name matches DNS entries only.
// - Names compare without regard to ASCII letter case; one final dot of the
//   host is dropped.
// - A wildcard is the whole leftmost label ("*.example.com"), stands for one
//   label that is not empty, and needs three labels or more: "*.com",
//   "*.test", "f*.example.com" and "a.*.example.com" name nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/letter_case.h"

namespace platform {

struct CertificateNames {
  std::vector<std::string> dnsNames;     // as the certificate spells them
  std::vector<std::string> ipAddresses;  // 4 or 16 bytes each
};

// Whether one DNS entry names host, by the rules above.
inline bool DnsNameMatches(std::string_view pattern, std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty() || pattern.empty()) return false;
  if (pattern.find('*') == std::string_view::npos) {
    return EqualsIgnoringCase(pattern, host);
  }
  if (pattern.size() < 2 || pattern.substr(0, 2) != "*.") return false;
  const std::string_view rest = pattern.substr(2);
  if (rest.find('*') != std::string_view::npos ||
      rest.find('.') == std::string_view::npos || rest.front() == '.' ||
      rest.back() == '.' || rest.find("..") != std::string_view::npos) {
    return false;
  }
  const std::size_t dot = host.find('.');
  return dot != 0 && dot != std::string_view::npos &&
         EqualsIgnoringCase(host.substr(dot + 1), rest);
}

// host: as the URL names it. address: its bytes when host is an address
// literal (4 for IPv4, 16 for IPv6), else empty.
inline bool CertificateNamesHost(const CertificateNames& names,
                                 std::string_view host,
                                 std::string_view address) {
  if (!address.empty()) {
    for (const std::string& entry : names.ipAddresses) {
      if (entry == address) return true;
    }
    return false;
  }
  for (const std::string& pattern : names.dnsNames) {
    if (DnsNameMatches(pattern, host)) return true;
  }
  return false;
}

}  // namespace platform
