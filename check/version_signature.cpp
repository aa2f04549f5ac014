#include "check/version_signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr std::size_t kSignatureBytes = crypto_sign_BYTES;
constexpr std::size_t kHashHexDigits = 64;

bool SodiumReady() {
  // sodium_init may be called again: it returns 1 once initialised.
  return sodium_init() >= 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Base64Of(const unsigned char* bytes, std::size_t size) {
  std::string text(
      sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size,
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the closing NUL
  return text;
}

bool DecodeBase64(std::string_view text, unsigned char* bytes,
                  std::size_t size) {
  std::size_t decoded = 0;
  const char* end = nullptr;
  // One byte of room more than wanted: a longer text must fail, not be cut.
  std::vector<unsigned char> room(size + 1);
  if (sodium_base642bin(room.data(), room.size(), text.data(), text.size(),
                        nullptr, &decoded, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || decoded != size) {
    return false;
  }
  std::copy(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(size),
            bytes);
  return true;
}

KeyLine ReadPublicKey(std::string_view line, PublicKeyBytes& key) {
  if (!line.starts_with(kEd25519Prefix)) {
    return KeyLine::kNone;
  }
  return DecodeBase64(line.substr(kEd25519Prefix.size()), key.data(),
                      key.size())
             ? KeyLine::kKey
             : KeyLine::kMalformed;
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

bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeyBytes& key) {
  unsigned char signature[kSignatureBytes];
  return SodiumReady() && signatureLine.starts_with(kEd25519Prefix) &&
         DecodeBase64(signatureLine.substr(kEd25519Prefix.size()), signature,
                      sizeof signature) &&
         crypto_sign_verify_detached(
             signature, reinterpret_cast<const unsigned char*>(message.data()),
             message.size(), key.data()) == 0;
}

HashPin ReadHashPin(std::string_view url, Sha256& hash) {
  const std::size_t at = url.find(kHashFragment);
  if (at == std::string_view::npos) {
    return HashPin::kNone;
  }
  const std::string_view digits = url.substr(at + kHashFragment.size());
  if (digits.size() != kHashHexDigits) {
    return HashPin::kMalformed;
  }
  for (std::size_t i = 0; i < hash.size(); ++i) {
    const int high = HexValue(digits[2 * i]);
    const int low = HexValue(digits[2 * i + 1]);
    if (high < 0 || low < 0) {
      return HashPin::kMalformed;
    }
    hash[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return HashPin::kPinned;
}

bool FileHasSha256(const std::string& path, const Sha256& hash) {
  platform::File* file = platform::OpenFileForReading(path);
  if (file == nullptr || !SodiumReady()) {
    platform::CloseFile(file);
    return false;
  }
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  unsigned char block[4096];
  std::size_t filled = 0;
  for (int byte = platform::ReadFileByte(file); byte >= 0;
       byte = platform::ReadFileByte(file)) {
    block[filled++] = static_cast<unsigned char>(byte);
    if (filled == sizeof block) {
      crypto_hash_sha256_update(&state, block, filled);
      filled = 0;
    }
  }
  crypto_hash_sha256_update(&state, block, filled);
  platform::CloseFile(file);
  Sha256 actual;
  crypto_hash_sha256_final(&state, actual.data());
  return sodium_memcmp(actual.data(), hash.data(), hash.size()) == 0;
}
