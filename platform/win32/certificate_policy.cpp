// The server's certificate checks of an SChannel session, made here after the
// handshake the same way on every Windows version and under Wine:
//   AltNames        the subjectAltName, from the extension's own bytes
//   ChainIsTrusted  the chain against the system's roots, and the SSL policy
//   PeerIsAccepted  the protocol, the chain and the name together
#include "platform/win32/certificate_policy.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/certificate_names.h"
#include "platform/name_lookup.h"
#include "platform/subject_alt_name.h"
// SecPkgContext_ConnectionInfo's protocol bits are schannel.h's.
// clang-format off
#include <wincrypt.h>
#include <schannel.h>
// clang-format on

namespace platform {
namespace {

// wininet.h's SECURITY_FLAG_IGNORE_CERT_CN_INVALID: the name is matched
// against the certificate by certificate_names.h, the same on every backend,
// not by the policy (which falls back to the CN, and under Wine takes
// wildcards as wide as "*.com").
constexpr DWORD kIgnoreServerName = 0x00001000;
// wininet.h's SECURITY_FLAG_IGNORE_REVOCATION: the chain's own status has
// ruled out a known revocation already; Wine's policy would otherwise stop
// at an unknown status (CERT_E_REVOCATION_FAILURE), before the name check.
constexpr DWORD kIgnoreRevocation = 0x00000080;

// The certificate's subjectAltName, from the extension's own bytes:
// CryptoAPI's decoded names end at a NUL. None when the certificate has no
// such extension, or more than one.
CertificateNames AltNames(PCCERT_CONTEXT certificate) {
  const CERT_INFO& info = *certificate->pCertInfo;
  const CERT_EXTENSION* found = nullptr;
  for (DWORD i = 0; i < info.cExtension; ++i) {
    if (std::strcmp(info.rgExtension[i].pszObjId, szOID_SUBJECT_ALT_NAME2) ==
        0) {
      if (found != nullptr) {
        return {};
      }
      found = &info.rgExtension[i];
    }
  }
  if (found == nullptr) {
    return {};
  }
  return SubjectAltNames(std::string_view(
      reinterpret_cast<const char*>(found->Value.pbData), found->Value.cbData));
}

// The server's chain against the system's roots, for server use. Revocation and
// missing issuers count only as far as the machine already knows them: a
// look-up on the network could stall the check past its deadline. An unknown
// revocation status is tolerated, a known revocation not.
bool ChainIsTrusted(PCCERT_CONTEXT certificate) {
  char serverUse[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR uses[] = {serverUse};
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
  parameters.RequestedUsage.Usage.rgpszUsageIdentifier = uses;
  const DWORD flags = CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                      CERT_CHAIN_REVOCATION_CHECK_CACHE_ONLY |
                      CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  if (!CertGetCertificateChain(nullptr, certificate, nullptr,
                               certificate->hCertStore, &parameters, flags,
                               nullptr, &chain)) {
    return false;
  }
  constexpr DWORD kRevocationUnknown =
      CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
  bool trusted = (chain->TrustStatus.dwErrorStatus & ~kRevocationUnknown) == 0;
  if (trusted) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.fdwChecks = kIgnoreRevocation | kIgnoreServerName;
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.dwFlags = CERT_CHAIN_POLICY_IGNORE_ALL_REV_UNKNOWN_FLAGS;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    trusted = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain,
                                               &policy, &status) &&
              status.dwError == 0;
  }
  CertFreeCertificateChain(chain);
  return trusted;
}

}  // namespace

bool PeerIsAccepted(CtxtHandle& context, const std::string& host) {
  // SChannel is asked for 1.2 and newer; this also holds where it would not
  // listen (Wine's SChannel runs on GnuTLS and its own settings).
  SecPkgContext_ConnectionInfo connection{};
  constexpr DWORD kTooOld =
      SP_PROT_SSL2 | SP_PROT_SSL3 | SP_PROT_TLS1_0 | SP_PROT_TLS1_1;
  if (QueryContextAttributesA(&context, SECPKG_ATTR_CONNECTION_INFO,
                              &connection) != SEC_E_OK ||
      connection.dwProtocol == 0 || (connection.dwProtocol & kTooOld) != 0) {
    return false;
  }
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesA(&context, SECPKG_ATTR_REMOTE_CERT_CONTEXT,
                              &certificate) != SEC_E_OK ||
      certificate == nullptr) {
    return false;
  }
  const bool accepted =
      ChainIsTrusted(certificate) &&
      CertificateNamesHost(AltNames(certificate), host, AddressLiteral(host));
  CertFreeCertificateContext(certificate);
  return accepted;
}

}  // namespace platform
