// The tool's file access, through the platform seam like the checker's.
#pragma once

#include <string>

// The whole file at path; false when it is no readable regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to a new file at path, readable by its owner only; never over
// anything that stands at path already.
bool WriteNewPrivateFile(const std::string& path, const std::string& bytes);

// Replaces the file at path by bytes: a new file beside it, moved over it
// only once whole, so a failure leaves the old file as it was. The new file
// keeps the old one's permissions. Returns an empty text or the failure.
std::string ReplaceFile(const std::string& path, const std::string& bytes);
