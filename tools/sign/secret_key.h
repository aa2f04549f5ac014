// The publisher's secret key file: "quorvel-secret-key-1", LF, the base64 of
// libsodium's 64-byte Ed25519 secret key (seed, then public key), LF.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr std::string_view kSecretKeyHeader = "quorvel-secret-key-1";

// libsodium's crypto_sign_SECRETKEYBYTES.
using SecretKeyBytes = std::array<unsigned char, 64>;

// A new key pair's secret key; false when libsodium cannot start.
bool NewSecretKey(SecretKeyBytes& key);

// The key file's text for key.
std::string SecretKeyFileText(const SecretKeyBytes& key);

// Reads a key file; returns an empty text, or why the file holds no key.
std::string ReadSecretKeyFile(const std::string& path, SecretKeyBytes& key);

// Whether users other than its owner may read the key file at path (its
// group or others read bit, on Linux; on Windows the access list keygen
// sets keeps it private).
bool OthersMayRead(const std::string& path);

// The line for localversion.txt: "ed25519:" and the public key's base64.
std::string PublicKeyLine(const SecretKeyBytes& key);

// The signature line over message: "ed25519:" and the signature's base64.
std::string SignatureLine(const SecretKeyBytes& key, std::string_view message);
