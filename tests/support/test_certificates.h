// Test certificates, made at run time (Linux, OpenSSL 3): a trusted root,
// an intermediate under it, and server identities good and bad, for the TLS
// scripted server (tls_scripted_server.h) and the clients it meets.
//
//   const TestCertificates& certificates = SharedTestCertificates();
//   TrustOnlyTestRoot(certificates);  // SSL_CERT_FILE: the root alone
//   TlsScriptedServer server({certificates.expired}, {Send(answer)});
//
// Keys are EC P-256 and every certificate is made once per process, so a
// test may write the set into as many folders as it likes at little cost.
// Nothing here is ever committed: the files live in the caller's folder.
#pragma once

#include <filesystem>
#include <string>

namespace test_server {

// What a TLS server needs to present itself.
struct TlsIdentity {
  std::filesystem::path certificate;  // the leaf alone, PEM
  std::filesystem::path key;          // its private key, PEM (PKCS #8)
  std::filesystem::path chain;        // what the server sends: leaf, then any
                                      // intermediate, PEM
};

// Unless said otherwise an identity names DNS "localhost" and IP 127.0.0.1
// (subjectAltName), is valid from a day ago for a year, is issued by the
// trusted root and sends the leaf alone.
struct TestCertificates {
  std::filesystem::path folder;
  std::filesystem::path caBundle;      // PEM of the trusted root alone
  std::filesystem::path rootDer;       // the trusted root, DER (Windows stores)
  std::filesystem::path intermediate;  // PEM of the intermediate CA

  TlsIdentity good;
  TlsIdentity throughIntermediate;  // issued by the intermediate; sends both
  TlsIdentity intermediateNotSent;  // that leaf, sent without the intermediate
  TlsIdentity unknownIssuer;        // issued by a root that is in no bundle
  TlsIdentity selfSigned;
  TlsIdentity expired;         // ended 30 days ago
  TlsIdentity notYetValid;     // starts in 30 days
  TlsIdentity otherHost;       // DNS "other.example" alone
  TlsIdentity dnsNameOnly;     // DNS "localhost" alone: no IP address
  TlsIdentity commonNameOnly;  // subject CN "localhost", no subjectAltName
  // DNS entries each of which names nothing, with a host each would name by
  // a lax rule: "*", "local*" and "*host" (localhost), "*.test"
  // (update.test), "*.com" (example.com), "up*.example.test"
  // (update.example.test), "www.*.example" (www.files.example) and
  // "127.0.0.1" (the address 127.0.0.1).
  TlsIdentity badNames;
  TlsIdentity wildcard;  // DNS "*.example.test" alone
};

// Writes the set into folder (made when missing; files there are replaced)
// and gives their paths.
TestCertificates WriteTestCertificates(const std::filesystem::path& folder);

// The paths of a set in folder, written there by this process or another.
TestCertificates TestCertificatesIn(const std::filesystem::path& folder);

// The set in a folder of the process's own, written on first use and
// removed when the process ends.
const TestCertificates& SharedTestCertificates();

// Makes OpenSSL's default verify paths, which the program trusts, hold the
// test root alone: SSL_CERT_FILE names the bundle and SSL_CERT_DIR a folder
// without hashed names, so no root of the system is within reach.
void TrustOnlyTestRoot(const TestCertificates& certificates);

}  // namespace test_server
