/*
 * Hashes an optional installer with SHA-256 and counts its bytes in one pass: bytes are read one
 * at a time into a 64 KiB block, and the block goes to the hash each time it fills.
 */
#include "tools/sign/installer_file.h"

#include <sodium.h>

#include "platform/platform.h"

std::string ReadInstallerFacts(const std::optional<std::string>& path,
                               std::optional<InstallerFacts>& facts) {
  if (!path) {
    return {};
  }
  platform::File* file = platform::OpenFileForReading(*path);
  if (file == nullptr) {
    return "cannot read the installer " + *path;
  }
  facts.emplace();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  unsigned char block[64 * 1024];
  std::size_t filled = 0;
  facts->size = 0;
  for (int byte = platform::ReadFileByte(file); byte >= 0;
       byte = platform::ReadFileByte(file)) {
    block[filled++] = static_cast<unsigned char>(byte);
    ++facts->size;
    if (filled == sizeof block) {
      crypto_hash_sha256_update(&state, block, filled);
      filled = 0;
    }
  }
  // The last, partial block; for an empty file nothing was hashed before this, and size stays 0.
  crypto_hash_sha256_update(&state, block, filled);
  crypto_hash_sha256_final(&state, facts->hash.data());
  platform::CloseFile(file);
  return {};
}
