/*
 * Reads a file byte by byte into the caller's string. The string is cleared only after the open
 * succeeds, so a failed open leaves its old bytes untouched.
 */
#include "data/whole_file.h"

#include "platform/platform.h"

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  platform::File* file = platform::OpenFileForReading(path);
  if (file == nullptr) {
    return false;
  }
  bytes.clear();
  for (int byte = platform::ReadFileByte(file); byte >= 0;
       byte = platform::ReadFileByte(file)) {
    bytes.push_back(static_cast<char>(byte));
  }
  platform::CloseFile(file);
  return true;
}
