// Signing a version file's bytes. The lines are found by the checker's own
// line reading rule, so the signature covers exactly the lines the checker
// stores; the bytes of lines 0 to 2 and every line end are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/version_signature.h"
#include "tools/sign/secret_key.h"

struct SignResult {
  std::string bytes;  // the signed file
  std::string error;  // why it cannot be signed; bytes are then empty
};

// Sets line 3 to the signature of lines 0 to 2, replacing it or adding it
// with the line end the file uses. With changeLogHash, line 2 first gets
// "#sha256=" and the hash as its fragment, replacing an earlier pin.
SignResult SignVersionBytes(std::string_view bytes, const SecretKeyBytes& key,
                            const std::optional<Sha256>& changeLogHash);

// Line 2 with its "#sha256=" fragment set to hash; empty with error set
// when the line is no change-log address that can carry one.
std::string WithHashPin(std::string_view line2, const Sha256& hash,
                        std::string& error);

// The lower-case hexadecimal digits of hash.
std::string HexOf(const Sha256& hash);
