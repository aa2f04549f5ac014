// A file's bytes, read whole through one descriptor: whatever is judged of
// them (a hash, say) is then judged of the very bytes that are used.
#pragma once

#include <string>

// The whole file at path; false when it is no readable regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes);
