// Environment and folder helpers for tests, on POSIX and on Windows.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

// Seconds of the steady clock since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// A deadline 10 whole seconds of the clock away ends 9 to 10 seconds later;
// the margins allow for a loaded machine.
inline constexpr double kShortestWait = 8.9;
inline constexpr double kLongestWait = 11.0;

void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

// A new, empty folder of its own under the system's temporary folder.
std::filesystem::path NewTestFolder();

// The names of the entries of folder, sorted.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

std::string ReadWholeFile(const std::filesystem::path& path);
// Writes the bytes exactly as given, creating the folders on the way.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// A new, empty folder of its own as the current directory for the scope's
// life; the earlier current directory comes back and the folder is removed
// afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Points the program's temporary directory ("tmp") at a new, empty folder
// for the scope's life, and removes that folder afterwards.
class TemporaryDirectoryScope {
 public:
  TemporaryDirectoryScope();
  ~TemporaryDirectoryScope();
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

}  // namespace test_server
