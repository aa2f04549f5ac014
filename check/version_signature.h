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
inline constexpr std::string_view kBoundMessageHeader =
    "quorvel-version-file-2";
inline constexpr std::string_view kHashFragment = "#sha256=";
// What follows a signature and one blank when the signature expires.
inline constexpr std::string_view kUntilField = "until=";

using PublicKeyBytes = std::array<unsigned char, 32>;
using Sha256 = std::array<unsigned char, 32>;

// A key line holds one key, or up to this many while a publisher moves from
// one key to the next.
inline constexpr std::size_t kMostPublicKeys = 4;

struct PublicKeys {
  std::array<PublicKeyBytes, kMostPublicKeys> keys{};
  std::size_t count = 0;
};

enum class KeyLine {
  kNone,       // ordinary text, or nothing: unsigned checks
  kKey,        // 1 to kMostPublicKeys keys, each "ed25519:" in any letter
               // case and the base64 of 32 bytes, separated by single blanks
  kMalformed,  // text that looks like a key but is not a key line as above
};

// Reads localversion.txt line 3.
KeyLine ReadPublicKeys(std::string_view line, PublicKeys& keys);

// Reads a line that must hold exactly one key; a list of keys is kMalformed.
KeyLine ReadPublicKey(std::string_view line, PublicKeyBytes& key);

// Whether text looks like a key, mistyped or not: it holds "ed25519:" in any
// letter case anywhere, or it is, blanks around it aside, the base64 of 32
// bytes. A typo in a key line must stop the checker, never read as text.
bool LooksLikeKey(std::string_view text);

// The bytes a version file's signature covers: the header, LF, line 0, LF,
// line 1, LF, line 2, the lines as the reading rule stores them.
std::string SignedMessage(std::string_view line0, std::string_view line1,
                          std::string_view line2);

// The bytes an expiring signature covers, binding the file to the address
// it is fetched from (localversion.txt line 2 as stored) and to its last
// day: the second header, LF, url, LF, lines 0 to 2 each followed by LF,
// then "until=" and the date as line 3 writes it.
std::string BoundSignedMessage(std::string_view url, std::string_view line0,
                               std::string_view line1, std::string_view line2,
                               std::string_view untilDate);

// Whether signatureLine is "ed25519:" and the base64 of a 64-byte Ed25519
// signature by key over message.
bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeyBytes& key);
// The same, by any one of keys.
bool SignatureValid(std::string_view signatureLine, std::string_view message,
                    const PublicKeys& keys);

enum class HashPin {
  kNone,       // no "#sha256=" in the URL
  kPinned,     // "#sha256=" and 64 hex digits end the URL
  kMalformed,  // "#sha256=" followed by anything else
};

// Reads exactly 64 hex digits of either case into hash.
bool ReadSha256Hex(std::string_view digits, Sha256& hash);

// The SHA-256 a change-log URL pins, if any.
HashPin ReadHashPin(std::string_view url, Sha256& hash);

// Whether bytes have exactly the SHA-256 hash.
bool BytesHaveSha256(std::string_view bytes, const Sha256& hash);
