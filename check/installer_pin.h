// The installer a signed download address pins: its fragment is exactly
// "sha256=", 64 hex digits, "&size=" and the byte count. Pure: bytes in,
// the pin or nothing out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/version_signature.h"

inline constexpr std::string_view kPinFragmentStart = "sha256=";
inline constexpr std::string_view kPinSizeField = "&size=";
// The largest installer a pin may name: 1 TiB.
inline constexpr std::int64_t kMostPinnedBytes = std::int64_t{1} << 40;

struct InstallerPin {
  std::string address;  // the download address without its fragment
  Sha256 hash{};
  std::int64_t size = 0;
};

enum class PinRead {
  kNone,       // no fragment, or one that does not begin with "sha256="
  kPinned,     // an http or https address and a pin of exactly that form
  kMalformed,  // a fragment beginning with "sha256=" (any letter case) that
               // is not exactly that form, or one on no web address
};

// Reads the pin of a download address (the remote version file's line 1).
// The fragment begins at the first "#". The hex digits may be of either
// case; the size is decimal without sign or leading zeros, 1 to
// kMostPinnedBytes. A prefix written "SHA256=" is a mistyped pin, never an
// address to start unverified.
PinRead ReadInstallerPin(std::string_view address, InstallerPin& pin);
