// Signed version files. A public key in localversion.txt line 3 makes every
// check require the remote version file's line 3 to sign its lines 0 to 2;
// a change-log URL may pin the change log's SHA-256 in its fragment.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kEd25519Prefix = "ed25519:";
inline constexpr std::string_view kSignedMessageHeader =
    "quorvel-version-file-1";
inline constexpr std::string_view kHashFragment = "#sha256=";

using PublicKeyBytes = std::array<unsigned char, 32>;
using Sha256 = std::array<unsigned char, 32>;

enum class KeyLine {
  kNone,       // the line does not begin with "ed25519:": unsigned checks
  kKey,        // a key of 32 bytes
  kMalformed,  // begins with "ed25519:" but holds no key of 32 bytes
};

// Reads localversion.txt line 3.
KeyLine ReadPublicKey(std::string_view line, PublicKeyBytes& key);

// The bytes a version file's signature covers: the header, LF, line 0, LF,
// line 1, LF, line 2, the lines as the reading rule stores them.
std::string SignedMessage(std::string_view line0, std::string_view line1,
                          std::string_view line2);

// Whether signatureLine is "ed25519:" and the base64 of a 64-byte Ed25519
// signature by key over message.
bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeyBytes& key);

enum class HashPin {
  kNone,       // no "#sha256=" in the URL
  kPinned,     // "#sha256=" and 64 hex digits end the URL
  kMalformed,  // "#sha256=" followed by anything else
};

// The SHA-256 a change-log URL pins, if any.
HashPin ReadHashPin(std::string_view url, Sha256& hash);

// Whether bytes have exactly the SHA-256 hash.
bool BytesHaveSha256(std::string_view bytes, const Sha256& hash);
