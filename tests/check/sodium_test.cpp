// libsodium as the check links it: on Windows a static library cross-built
// for the target, so these guard that it is really linked and works there.
// The check never calls sodium_init, so neither do the hash, signature and
// base64 cases; only the signing tool's does, last, so that a run of the
// whole binary in one process still meets the others uninitialised.
#include <sodium.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes(hex.size() / 2);
  size_t length = 0;
  EXPECT_EQ(sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(),
                           nullptr, &length, nullptr),
            0);
  bytes.resize(length);
  return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

TEST(Sodium, HashesAbcWithSha256InOneGoAndInPieces) {
  const std::string expected =
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>("abc"), 3);
  EXPECT_EQ(ToHex(digest, sizeof digest), expected);

  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>("a"),
                            1);
  crypto_hash_sha256_update(&state,
                            reinterpret_cast<const unsigned char*>("bc"), 2);
  crypto_hash_sha256_final(&state, digest);
  EXPECT_EQ(ToHex(digest, sizeof digest), expected);
}

// RFC 8032, section 7.1, TEST 2: a one-byte message.
TEST(Sodium, VerifiesAnEd25519TestVectorAndRefusesAChangedOne) {
  const auto key = FromHex(
      "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  auto signature = FromHex(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  ASSERT_EQ(key.size(), crypto_sign_PUBLICKEYBYTES);
  ASSERT_EQ(signature.size(), crypto_sign_BYTES);
  unsigned char message[] = {0x72};

  EXPECT_EQ(
      crypto_sign_verify_detached(signature.data(), message, 1, key.data()), 0);
  message[0] ^= 1;
  EXPECT_NE(
      crypto_sign_verify_detached(signature.data(), message, 1, key.data()), 0);
  message[0] ^= 1;
  signature[5] ^= 0x80;
  EXPECT_NE(
      crypto_sign_verify_detached(signature.data(), message, 1, key.data()), 0);
}

TEST(Sodium, DecodesBase64) {
  const std::string text = "YWJj";
  unsigned char bytes[8];
  size_t length = 0;
  ASSERT_EQ(
      sodium_base642bin(bytes, sizeof bytes, text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), length), "abc");
}

// quorvel-sign makes keys, which needs the random numbers sodium_init seeds.
TEST(Sodium, Initializes) { EXPECT_GE(sodium_init(), 0); }

}  // namespace
