// TLS through SChannel (SSPI) as a layer over whatever layer is below it: a
// handshake bounded by its deadline, TLS 1.2 or newer only, the server then
// judged by certificate_policy.cpp, and records sealed and opened one at a
// time.
//   AcquireCredentials  the client's credentials: TLS 1.2 and 1.3
//   SchannelLayer       the layer: handshake (Negotiate), records out
//                       (SendAll), records in (ReceiveSome, OpenRecord),
//                       close_notify when it closes
//   StartTls            the layer put on top
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/connection_layer.h"
#include "platform/name_lookup.h"
#include "platform/platform.h"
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
#include "platform/win32/certificate_policy.h"

namespace platform {
namespace {

constexpr unsigned long kContextRequests =
    ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
    ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;
// One read from below takes at most a full record and its overhead.
constexpr std::size_t kReadSize = 16 * 1024 + 512;
// A record's header announces at most 65535 bytes: more unopened bytes than
// one such record and a read are not TLS.
constexpr std::size_t kMostIncoming = 5 + 65535 + kReadSize;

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

enum class Opened { kRecord, kPartial, kCloseNotify, kBroken };

class SchannelLayer final : public ConnectionLayer {
 public:
  explicit SchannelLayer(std::unique_ptr<ConnectionLayer> below)
      : below_(std::move(below)) {}
  ~SchannelLayer() override;
  SchannelLayer(const SchannelLayer&) = delete;
  SchannelLayer& operator=(const SchannelLayer&) = delete;

  bool Handshake(const std::string& host, std::int64_t deadline);
  bool SendAll(const char* bytes, std::size_t count,
               std::int64_t deadline) override;
  Received ReceiveSome(char* buffer, std::size_t most,
                       std::int64_t deadline) override;

 private:
  ReceiveEnd ReadMore(std::int64_t deadline);
  void KeepLeftOver(const SecBuffer* extra);
  bool Negotiate(bool readFirst, std::int64_t deadline);
  Opened OpenRecord(std::int64_t deadline);

  std::unique_ptr<ConnectionLayer> below_;
  CredHandle credentials_{};
  CtxtHandle context_{};
  bool haveCredentials_ = false;
  bool haveContext_ = false;
  bool ready_ = false;          // handshake done and the peer accepted
  bool closeNotified_ = false;  // the peer's close_notify has been opened
  std::string target_;          // the name sent as SNI; empty for an address
  SecPkgContext_StreamSizes sizes_{};
  std::vector<char> incoming_;  // received, not yet opened
  std::vector<char> plain_;     // opened, not yet taken from plainAt_ on
  std::size_t plainAt_ = 0;
};

// More bytes from below onto incoming: kBytes, kTimedOut, or kFailed (also
// for the end of the layer below, which over TLS may have cut data off).
ReceiveEnd SchannelLayer::ReadMore(std::int64_t deadline) {
  if (incoming_.size() >= kMostIncoming) {
    return ReceiveEnd::kFailed;
  }
  const std::size_t had = incoming_.size();
  incoming_.resize(had + kReadSize);
  const Received read =
      below_->ReceiveSome(incoming_.data() + had, kReadSize, deadline);
  incoming_.resize(had + (read.end == ReceiveEnd::kBytes ? read.count : 0));
  return read.end == ReceiveEnd::kClosed ? ReceiveEnd::kFailed : read.end;
}

// Drops the bytes SChannel has taken from incoming; what it left over (the
// EXTRA buffer) is the start of the next record.
void SchannelLayer::KeepLeftOver(const SecBuffer* extra) {
  const std::size_t left =
      extra != nullptr
          ? std::min<std::size_t>(extra->cbBuffer, incoming_.size())
          : 0;
  incoming_.erase(incoming_.begin(), incoming_.end() - left);
}

// Drives InitializeSecurityContext until the handshake (or a TLS 1.3 message
// after it) is done. readFirst: the first call needs bytes from the peer.
bool SchannelLayer::Negotiate(bool readFirst, std::int64_t deadline) {
  char* target = target_.empty() ? nullptr : target_.data();
  bool needInput = readFirst;
  while (true) {
    if (DeadlinePassed(deadline)) {
      return false;
    }
    if (needInput && ReadMore(deadline) != ReceiveEnd::kBytes) {
      return false;
    }
    const bool first = !haveContext_;
    SecBuffer input[2] = {};
    input[0].BufferType = SECBUFFER_TOKEN;
    input[0].cbBuffer = static_cast<unsigned long>(incoming_.size());
    input[0].pvBuffer = incoming_.data();
    input[1].BufferType = SECBUFFER_EMPTY;
    SecBufferDesc inputs{SECBUFFER_VERSION, 2, input};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    unsigned long granted = 0;
    const SECURITY_STATUS status = InitializeSecurityContextA(
        &credentials_, first ? nullptr : &context_, target, kContextRequests, 0,
        0, first ? nullptr : &inputs, 0, &context_, &outputs, &granted,
        nullptr);
    if (first && !FAILED(status)) {
      haveContext_ = true;
    }
    if (output.pvBuffer != nullptr) {
      const bool sent = below_->SendAll(
          static_cast<const char*>(output.pvBuffer), output.cbBuffer, deadline);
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
      KeepLeftOver(input[1].BufferType == SECBUFFER_EXTRA ? &input[1]
                                                          : nullptr);
    }
    if (status == SEC_E_OK) {
      return true;
    }
    if (status != SEC_I_CONTINUE_NEEDED) {
      return false;
    }
    needInput = incoming_.empty();
  }
}

// Opens the record at the start of incoming into plain.
Opened SchannelLayer::OpenRecord(std::int64_t deadline) {
  SecBuffer parts[4] = {};
  parts[0].BufferType = SECBUFFER_DATA;
  parts[0].cbBuffer = static_cast<unsigned long>(incoming_.size());
  parts[0].pvBuffer = incoming_.data();
  for (int i = 1; i < 4; ++i) {
    parts[i].BufferType = SECBUFFER_EMPTY;
  }
  SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
  // The record's type, readable before TLS 1.3 (21: an alert).
  const bool alert = incoming_[0] == 21;
  const SECURITY_STATUS status =
      DecryptMessage(&context_, &message, 0, nullptr);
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
      plain_.assign(data, data + part.cbBuffer);
      plainAt_ = 0;
      opened = true;
    } else if (part.BufferType == SECBUFFER_EXTRA) {
      extra = &part;
    }
  }
  KeepLeftOver(extra);
  if (alert && !opened && status == SEC_E_OK) {
    // Windows reports close_notify as SEC_I_CONTEXT_EXPIRED; Wine 8 opens it
    // as an empty record. A fatal alert fails to open, and the peer sends no
    // other warning alert to a client that never renegotiates.
    return Opened::kCloseNotify;
  }
  if (status == SEC_I_RENEGOTIATE) {
    // TLS 1.3's messages after the handshake (session tickets, key updates)
    // go back through InitializeSecurityContext, with what is left over.
    return Negotiate(false, deadline) ? Opened::kRecord : Opened::kBroken;
  }
  return Opened::kRecord;
}

bool SchannelLayer::Handshake(const std::string& host, std::int64_t deadline) {
  // SNI carries names only.
  if (AddressLiteral(host).empty()) {
    target_ = host;
  }
  haveCredentials_ = AcquireCredentials(credentials_);
  ready_ = haveCredentials_ && Negotiate(false, deadline) &&
           QueryContextAttributesA(&context_, SECPKG_ATTR_STREAM_SIZES,
                                   &sizes_) == SEC_E_OK &&
           PeerIsAccepted(context_, host);
  return ready_;
}

bool SchannelLayer::SendAll(const char* bytes, std::size_t count,
                            std::int64_t deadline) {
  std::vector<char> record;
  while (count > 0 && ready_) {
    const std::size_t taken =
        std::min<std::size_t>(count, sizes_.cbMaximumMessage);
    record.resize(sizes_.cbHeader + taken + sizes_.cbTrailer);
    char* data = record.data() + sizes_.cbHeader;
    std::memcpy(data, bytes, taken);
    SecBuffer parts[4] = {
        {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
        {static_cast<unsigned long>(taken), SECBUFFER_DATA, data},
        {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, data + taken},
        {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc message{SECBUFFER_VERSION, 4, parts};
    // A record cut short by the deadline would break the stream: the
    // session is over then.
    ready_ = EncryptMessage(&context_, 0, &message, 0) == SEC_E_OK &&
             below_->SendAll(
                 record.data(),
                 parts[0].cbBuffer + parts[1].cbBuffer + parts[2].cbBuffer,
                 deadline);
    bytes += taken;
    count -= taken;
  }
  return ready_;
}

Received SchannelLayer::ReceiveSome(char* buffer, std::size_t most,
                                    std::int64_t deadline) {
  while (true) {
    // The deadline comes first, so that one deadline bounds several reads
    // even while bytes keep coming.
    if (DeadlinePassed(deadline)) {
      return {ReceiveEnd::kTimedOut, 0};
    }
    if (!ready_) {
      return {ReceiveEnd::kFailed, 0};
    }
    // Bytes opened earlier go first: the layer below no longer holds them.
    if (plainAt_ < plain_.size()) {
      const std::size_t count = std::min(most, plain_.size() - plainAt_);
      std::memcpy(buffer, plain_.data() + plainAt_, count);
      plainAt_ += count;
      return {ReceiveEnd::kBytes, count};
    }
    if (closeNotified_) {
      return {ReceiveEnd::kClosed, 0};
    }
    if (!incoming_.empty()) {
      switch (OpenRecord(deadline)) {
        case Opened::kRecord:
          continue;
        case Opened::kCloseNotify:
          closeNotified_ = true;
          continue;
        case Opened::kBroken:
          ready_ = false;
          return {ReceiveEnd::kFailed, 0};
        case Opened::kPartial:
          break;
      }
    }
    const ReceiveEnd read = ReadMore(deadline);
    if (read != ReceiveEnd::kBytes) {
      return {read, 0};
    }
  }
}

SchannelLayer::~SchannelLayer() {
  if (ready_ && !closeNotified_) {
    // close_notify, with no wait: the connection is closed either way.
    DWORD shutdown = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof shutdown, SECBUFFER_TOKEN, &shutdown};
    SecBufferDesc tokens{SECBUFFER_VERSION, 1, &token};
    SecBuffer output{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outputs{SECBUFFER_VERSION, 1, &output};
    unsigned long granted = 0;
    if (ApplyControlToken(&context_, &tokens) == SEC_E_OK &&
        InitializeSecurityContextA(
            &credentials_, &context_,
            target_.empty() ? nullptr : target_.data(), kContextRequests, 0, 0,
            nullptr, 0, &context_, &outputs, &granted, nullptr) == SEC_E_OK &&
        output.pvBuffer != nullptr) {
      below_->SendAll(static_cast<const char*>(output.pvBuffer),
                      output.cbBuffer, MonotonicSeconds());
    }
    if (output.pvBuffer != nullptr) {
      FreeContextBuffer(output.pvBuffer);
    }
  }
  if (haveContext_) {
    DeleteSecurityContext(&context_);
  }
  if (haveCredentials_) {
    FreeCredentialsHandle(&credentials_);
  }
}

}  // namespace

bool StartTls(Connection* connection, const std::string& host,
              std::int64_t deadline) {
  return PutOnTop<SchannelLayer>(connection).Handshake(host, deadline);
}

}  // namespace platform
