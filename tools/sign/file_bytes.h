// The tool's file writing, through the checker's own file code.
#pragma once

#include <string>

// Writes bytes to a new file at path, for the user running alone; never over
// anything that stands at path already.
bool WriteNewPrivateFile(const std::string& path, const std::string& bytes);

// Replaces the regular file at path by bytes: a new file beside it, moved
// over it only once whole, so a failure leaves the old file as it was. The
// new file keeps the old one's permissions, less any set-user-ID or
// set-group-ID bit. Refused when path is a symbolic link, or when another
// user could swap the new file before the move (see
// platform::WhyOthersControlFolderOf). Returns an empty text or the failure.
std::string ReplaceFile(const std::string& path, const std::string& bytes);
