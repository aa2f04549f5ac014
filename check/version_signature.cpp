// Signatures of version files:
//   ReadPublicKeys, ReadPublicKey, LooksLikeKey  the key line
//   SignedMessage, BoundSignedMessage            the bytes a signature covers
//   SignatureValid                               one signature against the keys
//   ReadHashPin, ReadSha256Hex, BytesHaveSha256  pinned SHA-256 values
#include "check/version_signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "check/base64.h"
#include "platform/letter_case.h"

namespace {

constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
constexpr std::size_t kHashHexDigits = 64;
constexpr std::string_view kBlanks = " \t";
constexpr char kKeySeparator = ' ';

}  // namespace

KeyLine ReadPublicKeys(std::string_view line, PublicKeys& keys) {
  if (!StartsWithIgnoringCase(line, kEd25519Prefix)) {
    return LooksLikeKey(line) ? KeyLine::kMalformed : KeyLine::kNone;
  }
  // Split at each single blank: a doubled blank or one at the end leaves an
  // empty entry, which is no key.
  keys.count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(kKeySeparator, start);
    const std::string_view entry =
        line.substr(start, end == std::string_view::npos ? end : end - start);
    if (keys.count == kMostPublicKeys ||
        !StartsWithIgnoringCase(entry, kEd25519Prefix) ||
        !DecodeBase64(entry.substr(kEd25519Prefix.size()),
                      keys.keys[keys.count].data(), sizeof(PublicKeyBytes))) {
      return KeyLine::kMalformed;
    }
    ++keys.count;
    if (end == std::string_view::npos) {
      return KeyLine::kKey;
    }
    start = end + 1;
  }
}

KeyLine ReadPublicKey(std::string_view line, PublicKeyBytes& key) {
  PublicKeys keys;
  const KeyLine read = ReadPublicKeys(line, keys);
  if (read == KeyLine::kKey && keys.count != 1) {
    return KeyLine::kMalformed;
  }
  key = keys.keys[0];
  return read;
}

bool LooksLikeKey(std::string_view text) {
  for (std::size_t at = 0; at + kEd25519Prefix.size() <= text.size(); ++at) {
    if (StartsWithIgnoringCase(text.substr(at), kEd25519Prefix)) {
      return true;
    }
  }
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return false;
  }
  const std::string_view trimmed =
      text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
  PublicKeyBytes bareKey;
  return DecodeBase64(trimmed, bareKey.data(), bareKey.size());
}

std::string SignedMessage(std::string_view line0, std::string_view line1,
                          std::string_view line2) {
  std::string message(kSignedMessageHeader);
  for (const std::string_view line : {line0, line1, line2}) {
    message += '\n';
    message += line;
  }
  return message;
}

std::string BoundSignedMessage(std::string_view url, std::string_view line0,
                               std::string_view line1, std::string_view line2,
                               std::string_view untilDate) {
  std::string message(kBoundMessageHeader);
  for (const std::string_view line : {url, line0, line1, line2}) {
    message += '\n';
    message += line;
  }
  message += '\n';
  message += kUntilField;
  message += untilDate;
  return message;
}

// libsodium serves here without sodium_init: that only picks CPU-specific code
// for ciphers and hashes the check does not use and seeds random numbers it
// does not need, while Ed25519 verification, SHA-256, base64 and
// sodium_memcmp are portable code that needs no set-up. Calling it would
// link all of that picking into quorvel.exe.
bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeyBytes& key) {
  unsigned char signature[kSignatureBytes];
  return signatureLine.starts_with(kEd25519Prefix) &&
         DecodeBase64(signatureLine.substr(kEd25519Prefix.size()), signature,
                      sizeof signature) &&
         crypto_sign_verify_detached(
             signature, reinterpret_cast<const unsigned char*>(message.data()),
             message.size(), key.data()) == 0;
}

bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeys& keys) {
  for (std::size_t i = 0; i < keys.count; ++i) {
    if (SignatureValid(signatureLine, message, keys.keys[i])) {
      return true;
    }
  }
  return false;
}

HashPin ReadHashPin(std::string_view url, Sha256& hash) {
  const std::size_t at = url.find(kHashFragment);
  if (at == std::string_view::npos) {
    return HashPin::kNone;
  }
  return ReadSha256Hex(url.substr(at + kHashFragment.size()), hash)
             ? HashPin::kPinned
             : HashPin::kMalformed;
}

bool ReadSha256Hex(std::string_view digits, Sha256& hash) {
  if (digits.size() != kHashHexDigits) {
    return false;
  }
  for (std::size_t i = 0; i < hash.size(); ++i) {
    const int high = HexDigitValue(digits[2 * i]);
    const int low = HexDigitValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    hash[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return true;
}

bool BytesHaveSha256(std::string_view bytes, const Sha256& hash) {
  Sha256 actual;
  crypto_hash_sha256(actual.data(),
                     reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return sodium_memcmp(actual.data(), hash.data(), hash.size()) == 0;
}
