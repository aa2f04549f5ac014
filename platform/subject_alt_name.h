// The DNS names and IP addresses of a subjectAltName extension, read from its
// DER value, for a backend whose system hands out only the raw extension or
// names cut at their first NUL ("localhost\0.example.com" must stay whole and
// so name nothing). RFC 5280: GeneralNames ::= SEQUENCE OF GeneralName, with
// dNSName [2] IA5String and iPAddress [7] OCTET STRING, both implicit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/certificate_names.h"

namespace platform {

// One DER element at der[at]: its tag and contents, at moved past it. False
// when it does not fit in der.
inline bool ReadDerElement(std::string_view der, std::size_t& at,
                           unsigned char& tag, std::string_view& contents) {
  if (der.size() - at < 2) return false;
  tag = static_cast<unsigned char>(der[at]);
  std::size_t length = static_cast<unsigned char>(der[at + 1]);
  at += 2;
  if (length >= 0x80) {
    const std::size_t count = length & 0x7F;
    if (count == 0 || count > 3 || der.size() - at < count) return false;
    length = 0;
    for (std::size_t i = 0; i < count; ++i) {
      length = (length << 8) | static_cast<unsigned char>(der[at + i]);
    }
    at += count;
  }
  if (der.size() - at < length) return false;
  contents = der.substr(at, length);
  at += length;
  return true;
}

// The names of the extension's value; none at all when any of it is
// malformed, so that a broken extension names no host.
inline CertificateNames SubjectAltNames(std::string_view der) {
  constexpr unsigned char kSequence = 0x30;
  constexpr unsigned char kDnsName = 0x82;
  constexpr unsigned char kIpAddress = 0x87;
  std::size_t at = 0;
  unsigned char tag = 0;
  std::string_view entries;
  if (!ReadDerElement(der, at, tag, entries) || tag != kSequence ||
      at != der.size()) {
    return {};
  }
  CertificateNames names;
  for (std::size_t next = 0; next < entries.size();) {
    std::string_view value;
    if (!ReadDerElement(entries, next, tag, value)) return {};
    if (tag == kDnsName) names.dnsNames.emplace_back(value);
    if (tag == kIpAddress) names.ipAddresses.emplace_back(value);
  }
  return names;
}

}  // namespace platform
