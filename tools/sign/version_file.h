// Signing a version file's bytes. The lines are found by the checker's own
// line reading rule, so the signature covers exactly the lines the checker
// stores; the bytes of lines 0 to 2 and every line end are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "check/version_signature.h"
#include "tools/sign/secret_key.h"

struct SignResult {
  std::string bytes;  // the signed file
  std::string error;  // why it cannot be signed; bytes are then empty
};

// The installer a download address is to pin.
struct InstallerFacts {
  Sha256 hash{};
  std::int64_t size = 0;
};

// What a signing adds besides the signature.
struct SigningChoices {
  std::optional<Sha256> changeLogHash;      // pinned in line 2
  std::optional<InstallerFacts> installer;  // pinned in line 1
  // With untilDate ("YYYY-MM-DD"), the signature expires after that day and
  // binds the file to url, its own address as localversion.txt gives it.
  std::string url;
  std::string untilDate;
};

// Sets line 3 to the signature of lines 0 to 2, replacing it or adding it
// with the line end the file uses. With a change-log hash, line 2 first gets
// "#sha256=" and the hash as its fragment; with an installer, line 1 gets
// its pin; either replaces an earlier pin.
SignResult SignVersionBytes(std::string_view bytes, const SecretKeyBytes& key,
                            const SigningChoices& choices);

// Line 1 with its fragment set to the installer's pin; empty with error set
// when the line is no http or https address that can carry one.
std::string WithInstallerPin(std::string_view line1,
                             const InstallerFacts& installer,
                             std::string& error);

// Line 2 with its "#sha256=" fragment set to hash; empty with error set
// when the line is no change-log address that can carry one.
std::string WithHashPin(std::string_view line2, const Sha256& hash,
                        std::string& error);

// The lower-case hexadecimal digits of hash.
std::string HexOf(const Sha256& hash);
