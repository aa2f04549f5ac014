// Test helper: trust_test_ca.exe CERTIFICATE
//
// Makes a test CA a trusted root of the current user (the Wine prefix's
// registry store), so that SChannel's checks accept the test servers. A
// certificate of the same subject, left by an earlier run, is taken out
// first. CERTIFICATE is a PEM or DER file. On Windows itself the system asks
// the user before a root is added; the tests run it under Wine only.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"
// clang-format off
#include <wincrypt.h>
// clang-format on

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trust_test_ca CERTIFICATE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)),
                         std::istreambuf_iterator<char>());
  // PEM, or DER as it stands.
  std::vector<BYTE> der(text.size());
  DWORD length = static_cast<DWORD>(der.size());
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()),
                            CRYPT_STRING_BASE64HEADER, der.data(), &length,
                            nullptr, nullptr)) {
    der.assign(text.begin(), text.end());
    length = static_cast<DWORD>(der.size());
  }
  PCCERT_CONTEXT certificate =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), length);
  // The registry store itself: Wine's system Root store is a collection
  // that also holds the host's roots, and there a change may land in the
  // wrong member and never reach the registry.
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0,
                                  CERT_SYSTEM_STORE_CURRENT_USER, "Root");
  if (certificate == nullptr || root == nullptr) {
    std::fprintf(stderr, "cannot read %s or open the Root store\n", argv[1]);
    return 1;
  }
  while (PCCERT_CONTEXT old = CertFindCertificateInStore(
             root, X509_ASN_ENCODING, 0, CERT_FIND_SUBJECT_NAME,
             &certificate->pCertInfo->Subject, nullptr)) {
    CertDeleteCertificateFromStore(old);  // frees old as well
  }
  const bool added = CertAddCertificateContextToStore(
      root, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertFreeCertificateContext(certificate);
  CertCloseStore(root, 0);
  if (!added) {
    std::fprintf(stderr, "cannot add the certificate: %lu\n", GetLastError());
    return 1;
  }
  return 0;
}
