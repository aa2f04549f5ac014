// TLS on a connection through SChannel (SSPI): a handshake bounded by its
// deadline, TLS 1.2 or newer only, the server's chain checked by CryptoAPI
// against the system's roots and its name by certificate_names.h, then
// records sealed and opened one at a time over the non-blocking socket of
// connections.cpp.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/abandoned_connections.h"
#include "platform/platform.h"
#include "platform/subject_alt_name.h"
#include "platform/win32/connection.h"
#include "platform/win32/win32_api.h"
// SCH_CREDENTIALS is declared only with SCHANNEL_USE_BLACKLISTS, and needs
// UNICODE_STRING from subauth.h.
// clang-format off
#define SECURITY_WIN32
#define SCHANNEL_USE_BLACKLISTS
#include <wincrypt.h>
#include <subauth.h>
#include <security.h>
#include <schannel.h>
// clang-format on

namespace platform {

struct TlsSession {
  CredHandle credentials{};
  CtxtHandle context{};
  bool haveCredentials = false;
  bool haveContext = false;
  bool ready = false;          // handshake done and the peer accepted
  bool closeNotified = false;  // the peer's close_notify has been opened
  std::string target;          // the name sent as SNI; empty for an address
  SecPkgContext_StreamSizes sizes{};
  std::vector<char> incoming;  // received, not yet opened
  std::vector<char> plain;     // opened, not yet taken from plainAt on
  std::size_t plainAt = 0;
};

namespace {

constexpr unsigned long kContextRequests =
    ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
    ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;
// One look at the socket takes at most a full record and its overhead.
constexpr std::size_t kReadSize = 16 * 1024 + 512;
// A record's header announces at most 65535 bytes: more unopened bytes than
// one such record and a read are not TLS.
constexpr std::size_t kMostIncoming = 5 + 65535 + kReadSize;
// wininet.h's SECURITY_FLAG_IGNORE_CERT_CN_INVALID: the name is matched
// against the certificate by certificate_names.h, the same on every backend,
// not by the policy (which falls back to the CN, and under Wine takes
// wildcards as wide as "*.com").
constexpr DWORD kIgnoreServerName = 0x00001000;
// wininet.h's SECURITY_FLAG_IGNORE_REVOCATION: the chain's own status has
// ruled out a known revocation already; Wine's policy would otherwise stop
// at an unknown status (CERT_E_REVOCATION_FAILURE), before the name check.
constexpr DWORD kIgnoreRevocation = 0x00000080;

bool DeadlinePassed(std::int64_t deadline) {
  return MonotonicSeconds() >= deadline || ConnectionsAbandoned();
}

bool AcquireCredentials(CredHandle& credentials) {
  // The chain is checked here after the handshake (CheckCertificate), the
  // same way on every Windows version and under Wine.
  const DWORD flags = SCH_CRED_MANUAL_CRED_VALIDATION |
                      SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
  char package[] = UNISP_NAME_A;
  // SCH_CREDENTIALS (Windows 10 1809 and newer) is the only way to TLS 1.3;
  // it names the protocols to leave out.
  TLS_PARAMETERS parameters{};
  parameters.grbitDisabledProtocols =
      ~static_cast<DWORD>(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT);
  SCH_CREDENTIALS modern{};
  modern.dwVersion = SCH_CREDENTIALS_VERSION;
  modern.dwFlags = flags;
  modern.cTlsParameters = 1;
  modern.pTlsParameters = &parameters;
  if (AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr,
                                &modern, nullptr, nullptr, &credentials,
                                nullptr) == SEC_E_OK) {
    return true;
  }
  // Older systems know only SCHANNEL_CRED, which can name TLS 1.2 at most.
  SCHANNEL_CRED older{};
  older.dwVersion = SCHANNEL_CRED_VERSION;
  older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  older.dwFlags = flags;
  return AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND,
                                   nullptr, &older, nullptr, nullptr,
                                   &credentials, nullptr) == SEC_E_OK;
}

// More bytes from the socket onto incoming: kBytes, kTimedOut, or kFailed
// (also for the peer's TCP end, which over TLS may have cut data off).
ReceiveEnd ReadMore(TlsSession& tls, SOCKET socket, std::int64_t deadline) {
  if (tls.incoming.size() >= kMostIncoming) {
    return ReceiveEnd::kFailed;
  }
  while (true) {
    const std::size_t had = tls.incoming.size();
    tls.incoming.resize(had + kReadSize);
    const int received =
        recv(socket, tls.incoming.data() + had, static_cast<int>(kReadSize), 0);
    tls.incoming.resize(had + (received > 0 ? received : 0));
    if (received > 0) {
      return ReceiveEnd::kBytes;
    }
    if (received == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
      return ReceiveEnd::kFailed;
    }
    switch (win32::WaitForSocket(socket, false, deadline)) {
      case win32::SocketWait::kTimedOut:
        return ReceiveEnd::kTimedOut;
      case win32::SocketWait::kFailed:
        return ReceiveEnd::kFailed;
      case win32::SocketWait::kReady:
        break;
    }
  }
}

// Drops the bytes SChannel has taken from incoming; what it left over (the
// EXTRA buffer) is the start of the next record.
void KeepLeftOver(TlsSession& tls, const SecBuffer* extra) {
  const std::size_t left =
      extra != nullptr
          ? std::min<std::size_t>(extra->cbBuffer, tls.incoming.size())
          : 0;
  tls.incoming.erase(tls.incoming.begin(), tls.incoming.end() - left);
}

// Drives InitializeSecurityContext until the handshake (or a TLS 1.3 message
// after it) is done. readFirst: the first call needs bytes from the peer.
bool Negotiate(TlsSession& tls, SOCKET socket, bool readFirst,
               std::int64_t deadline) {
  char* target = tls.target.empty() ? nullptr : tls.target.data();
  bool needInput = readFirst;
  while (true) {
    if (DeadlinePassed(deadline)) {
      return false;
    }
    if (needInput && ReadMore(tls, socket, deadline) != ReceiveEnd::kBytes) {
      return false;
    }
    const bool first = !tls.haveContext;
    SecBuffer input[2] = {};
    input[0].BufferType = SECBUFFER_TOKEN;
    input[0].cbBuffer = static_cast<unsigned long>(tls.incoming.size());
    input[0].pvBuffer = tls.incoming.data();
    input[1].BufferType = SECBUFFER_EMPTY;
    SecBufferDesc inputs{SECBUFFER_VERSION, 2, input};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    unsigned long granted = 0;
    const SECURITY_STATUS status = InitializeSecurityContextA(
        &tls.credentials, first ? nullptr : &tls.context, target,
        kContextRequests, 0, 0, first ? nullptr : &inputs, 0, &tls.context,
        &outputs, &granted, nullptr);
    if (first && !FAILED(status)) {
      tls.haveContext = true;
    }
    if (output.pvBuffer != nullptr) {
      const bool sent =
          win32::SendAll(socket, static_cast<const char*>(output.pvBuffer),
                         output.cbBuffer, deadline);
      FreeContextBuffer(output.pvBuffer);
      if (!sent) {
        return false;
      }
    }
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      needInput = true;
      continue;
    }
    if (status == SEC_I_INCOMPLETE_CREDENTIALS) {
      // The server asks for a client certificate: go on without one, with
      // the same input.
      needInput = false;
      continue;
    }
    if (!first) {
      KeepLeftOver(
          tls, input[1].BufferType == SECBUFFER_EXTRA ? &input[1] : nullptr);
    }
    if (status == SEC_E_OK) {
      return true;
    }
    if (status != SEC_I_CONTINUE_NEEDED) {
      return false;
    }
    needInput = tls.incoming.empty();
  }
}

// The address bytes of an IPv4 or IPv6 literal; empty for a name.
std::string AddressLiteral(const std::string& host) {
  unsigned char address[16];
  if (InetPtonA(AF_INET, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), 4);
  }
  if (InetPtonA(AF_INET6, host.c_str(), address) == 1) {
    return std::string(reinterpret_cast<char*>(address), 16);
  }
  return {};
}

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

bool PeerIsAccepted(TlsSession& tls, const std::string& host) {
  // SChannel is asked for 1.2 and newer; this also holds where it would not
  // listen (Wine's SChannel runs on GnuTLS and its own settings).
  SecPkgContext_ConnectionInfo connection{};
  constexpr DWORD kTooOld =
      SP_PROT_SSL2 | SP_PROT_SSL3 | SP_PROT_TLS1_0 | SP_PROT_TLS1_1;
  if (QueryContextAttributesA(&tls.context, SECPKG_ATTR_CONNECTION_INFO,
                              &connection) != SEC_E_OK ||
      connection.dwProtocol == 0 || (connection.dwProtocol & kTooOld) != 0) {
    return false;
  }
  PCCERT_CONTEXT certificate = nullptr;
  if (QueryContextAttributesA(&tls.context, SECPKG_ATTR_REMOTE_CERT_CONTEXT,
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

enum class Opened { kRecord, kPartial, kCloseNotify, kBroken };

// Opens the record at the start of incoming into plain.
Opened OpenRecord(TlsSession& tls, SOCKET socket, std::int64_t deadline) {
  SecBuffer parts[4] = {};
  parts[0].BufferType = SECBUFFER_DATA;
  parts[0].cbBuffer = static_cast<unsigned long>(tls.incoming.size());
  parts[0].pvBuffer = tls.incoming.data();
  for (int i = 1; i < 4; ++i) {
    parts[i].BufferType = SECBUFFER_EMPTY;
  }
  SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
  // The record's type, readable before TLS 1.3 (21: an alert).
  const bool alert = tls.incoming[0] == 21;
  const SECURITY_STATUS status =
      DecryptMessage(&tls.context, &message, 0, nullptr);
  if (status == SEC_E_INCOMPLETE_MESSAGE) {
    return Opened::kPartial;
  }
  if (status == SEC_I_CONTEXT_EXPIRED) {
    return Opened::kCloseNotify;
  }
  if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
    return Opened::kBroken;
  }
  const SecBuffer* extra = nullptr;
  bool opened = false;
  for (const SecBuffer& part : parts) {
    if (part.BufferType == SECBUFFER_DATA && part.cbBuffer > 0) {
      const char* data = static_cast<const char*>(part.pvBuffer);
      tls.plain.assign(data, data + part.cbBuffer);
      tls.plainAt = 0;
      opened = true;
    } else if (part.BufferType == SECBUFFER_EXTRA) {
      extra = &part;
    }
  }
  KeepLeftOver(tls, extra);
  if (alert && !opened && status == SEC_E_OK) {
    // Windows reports close_notify as SEC_I_CONTEXT_EXPIRED; Wine 8 opens it
    // as an empty record. A fatal alert fails to open, and the peer sends no
    // other warning alert to a client that never renegotiates.
    return Opened::kCloseNotify;
  }
  if (status == SEC_I_RENEGOTIATE) {
    // TLS 1.3's messages after the handshake (session tickets, key updates)
    // go back through InitializeSecurityContext, with what is left over.
    return Negotiate(tls, socket, false, deadline) ? Opened::kRecord
                                                   : Opened::kBroken;
  }
  return Opened::kRecord;
}

}  // namespace

bool StartTls(Connection* connection, const std::string& host,
              std::int64_t deadline) {
  if (connection->tls != nullptr) {
    return false;
  }
  TlsSession* tls = new TlsSession;
  connection->tls = tls;
  // SNI carries names only.
  if (AddressLiteral(host).empty()) {
    tls->target = host;
  }
  tls->haveCredentials = AcquireCredentials(tls->credentials);
  tls->ready = tls->haveCredentials &&
               Negotiate(*tls, connection->socket, false, deadline) &&
               QueryContextAttributesA(&tls->context, SECPKG_ATTR_STREAM_SIZES,
                                       &tls->sizes) == SEC_E_OK &&
               PeerIsAccepted(*tls, host);
  return tls->ready;
}

namespace win32 {

bool SendAllOverTls(Connection& connection, const char* bytes,
                    std::size_t count, std::int64_t deadline) {
  TlsSession& tls = *connection.tls;
  std::vector<char> record;
  while (count > 0) {
    if (!tls.ready) {
      return false;
    }
    const std::size_t taken =
        std::min<std::size_t>(count, tls.sizes.cbMaximumMessage);
    record.resize(tls.sizes.cbHeader + taken + tls.sizes.cbTrailer);
    char* data = record.data() + tls.sizes.cbHeader;
    std::memcpy(data, bytes, taken);
    SecBuffer parts[4] = {
        {tls.sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
        {static_cast<unsigned long>(taken), SECBUFFER_DATA, data},
        {tls.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, data + taken},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
    // A record cut short by the deadline would break the stream: the
    // session is over then.
    tls.ready =
        EncryptMessage(&tls.context, 0, &message, 0) == SEC_E_OK &&
        SendAll(connection.socket, record.data(),
                parts[0].cbBuffer + parts[1].cbBuffer + parts[2].cbBuffer,
                deadline);
    bytes += taken;
    count -= taken;
  }
  return tls.ready;
}

Received ReceiveOverTls(Connection& connection, char* buffer, std::size_t most,
                        std::int64_t deadline) {
  TlsSession& tls = *connection.tls;
  while (true) {
    // The deadline comes first, so that one deadline bounds several reads
    // even while bytes keep coming.
    if (DeadlinePassed(deadline)) {
      return {ReceiveEnd::kTimedOut, 0};
    }
    if (!tls.ready) {
      return {ReceiveEnd::kFailed, 0};
    }
    // Bytes opened earlier go first: the socket no longer shows them.
    if (tls.plainAt < tls.plain.size()) {
      const std::size_t count = std::min(most, tls.plain.size() - tls.plainAt);
      std::memcpy(buffer, tls.plain.data() + tls.plainAt, count);
      tls.plainAt += count;
      return {ReceiveEnd::kBytes, count};
    }
    if (tls.closeNotified) {
      return {ReceiveEnd::kClosed, 0};
    }
    if (!tls.incoming.empty()) {
      switch (OpenRecord(tls, connection.socket, deadline)) {
        case Opened::kRecord:
          continue;
        case Opened::kCloseNotify:
          tls.closeNotified = true;
          continue;
        case Opened::kBroken:
          tls.ready = false;
          return {ReceiveEnd::kFailed, 0};
        case Opened::kPartial:
          break;
      }
    }
    const ReceiveEnd read = ReadMore(tls, connection.socket, deadline);
    if (read != ReceiveEnd::kBytes) {
      return {read, 0};
    }
  }
}

void EndTls(Connection& connection) {
  TlsSession* tls = connection.tls;
  if (tls->ready && !tls->closeNotified) {
    // close_notify, sent once if the socket takes it now: the download is
    // over either way.
    DWORD shutdown = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof shutdown, SECBUFFER_TOKEN, &shutdown};
    SecBufferDesc tokens{SECBUFFER_VERSION, 1, &token};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    unsigned long granted = 0;
    if (ApplyControlToken(&tls->context, &tokens) == SEC_E_OK &&
        InitializeSecurityContextA(
            &tls->credentials, &tls->context,
            tls->target.empty() ? nullptr : tls->target.data(),
            kContextRequests, 0, 0, nullptr, 0, &tls->context, &outputs,
            &granted, nullptr) == SEC_E_OK &&
        output.pvBuffer != nullptr) {
      send(connection.socket, static_cast<const char*>(output.pvBuffer),
           static_cast<int>(output.cbBuffer), 0);
    }
    if (output.pvBuffer != nullptr) {
      FreeContextBuffer(output.pvBuffer);
    }
  }
  if (tls->haveContext) {
    DeleteSecurityContext(&tls->context);
  }
  if (tls->haveCredentials) {
    FreeCredentialsHandle(&tls->credentials);
  }
  delete tls;
  connection.tls = nullptr;
}

}  // namespace win32
}  // namespace platform
