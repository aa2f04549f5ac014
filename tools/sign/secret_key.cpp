/*
 * Creates, stores, reads and uses a libsodium Ed25519 secret key of 64 bytes: a 32-byte seed
 * followed by the 32-byte public key. SecretKeyFileText writes a header line and a base64 line.
 * ReadSecretKeyFile parses that text and re-derives the public half from the seed, so a file whose
 * halves disagree is refused. PublicKeyLine and SignatureLine both output a prefix followed by
 * base64; the first encodes the stored public half, the second a detached signature.
 */
#include "tools/sign/secret_key.h"

#include <sodium.h>

#include <cstdint>
#include <filesystem>

#include "check/base64.h"
#include "check/version_signature.h"
#include "data/text_lines.h"

// Ties the array type to libsodium's size, so key.data() can be passed straight to crypto_sign
// calls.
static_assert(sizeof(SecretKeyBytes) == crypto_sign_SECRETKEYBYTES);

namespace {

// libsodium keeps the public key in the secret key's second half.
constexpr std::size_t kSeedBytes = crypto_sign_SEEDBYTES;
// Guarantees the public key starts right after the seed: with 32 + 32 = 64, it sits at offset 32.
static_assert(kSeedBytes + crypto_sign_PUBLICKEYBYTES ==
              crypto_sign_SECRETKEYBYTES);

}  // namespace

bool NewSecretKey(SecretKeyBytes& key) {
  // Thrown away: the same public key is also written into the second half of key.
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  return sodium_init() >= 0 && crypto_sign_keypair(publicKey, key.data()) == 0;
}

std::string SecretKeyFileText(const SecretKeyBytes& key) {
  return std::string(kSecretKeyHeader) + "\n" +
         Base64Of(key.data(), key.size()) + "\n";
}

std::string ReadSecretKeyFile(const std::string& path, SecretKeyBytes& key) {
  // One more slot than the format has, so that a longer file is noticed.
  std::array<std::string, 3> lines;
  std::int32_t count = 0;
  if (!ReadTextFileIntoTable(path, lines, count)) {
    return "cannot read the secret key file " + path;
  }
  // A third line makes count 3 and is refused, as is a base64 line that does not decode into the
  // key's 64 bytes.
  if (count != 2 || lines[0] != kSecretKeyHeader ||
      !DecodeBase64(lines[1], key.data(), key.size())) {
    return path + " is no quorvel-sign secret key file";
  }
  // The public half must be the seed's: a damaged file would otherwise sign
  // with a key no localversion.txt holds.
  if (sodium_init() < 0) {
    return "libsodium cannot start";
  }
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  SecretKeyBytes derived;
  // Rebuilds a whole secret key from the first 32 bytes alone; the halves match only if the stored
  // public key belongs to that seed.
  crypto_sign_seed_keypair(publicKey, derived.data(), key.data());
  const bool whole = sodium_memcmp(derived.data(), key.data(), key.size()) == 0;
  // Wipes the derived copy so no second copy of the secret stays in memory.
  sodium_memzero(derived.data(), derived.size());
  if (!whole) {
    return path + " holds a damaged secret key";
  }
  return {};
}

bool OthersMayRead(const std::string& path) {
#if defined(_WIN32)
  (void)path;
  return false;
#else
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::perms permissions = fs::status(path, error).permissions();
  // A failed status call counts as "not readable by others", so an unreadable path gives false.
  return !error && (permissions & (fs::perms::group_read |
                                   fs::perms::others_read)) != fs::perms::none;
#endif
}

std::string PublicKeyLine(const SecretKeyBytes& key) {
  // Base64 of bytes 32 to 63, the public half.
  return std::string(kEd25519Prefix) +
         Base64Of(key.data() + kSeedBytes, key.size() - kSeedBytes);
}

std::string SignatureLine(const SecretKeyBytes& key, std::string_view message) {
  unsigned char signature[crypto_sign_BYTES];
  // The length output is not needed: a detached signature always has crypto_sign_BYTES (64) bytes.
  crypto_sign_detached(signature, nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.data());
  return std::string(kEd25519Prefix) + Base64Of(signature, sizeof signature);
}
