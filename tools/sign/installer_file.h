// The installer a version file pins: its SHA-256 and size, read in blocks so
// that an installer of any size is hashed in little memory.
#pragma once

#include <optional>
#include <string>

#include "tools/sign/version_file.h"

// Reads the file at path, when one is given, into facts; returns an empty
// text, or why it cannot.
std::string ReadInstallerFacts(const std::optional<std::string>& path,
                               std::optional<InstallerFacts>& facts);
