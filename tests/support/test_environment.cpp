#include "tests/support/test_environment.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace test_server {

void SetEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

void UnsetEnvironment(const std::string& name) {
#ifdef _WIN32
  _putenv_s(name.c_str(), "");
#else
  unsetenv(name.c_str());
#endif
}

std::filesystem::path NewTestFolder() {
  static std::mt19937_64 source(
      std::random_device{}() ^
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()));
  // Taken once: on Windows the system's temporary folder follows "tmp",
  // which a TemporaryDirectoryScope changes.
  static const std::filesystem::path base =
      std::filesystem::temp_directory_path();
  while (true) {
    const std::filesystem::path folder =
        base / ("quorvel-test-" + std::to_string(source()));
    if (std::filesystem::create_directory(folder)) {
      // Whatever the umask: a folder others may write to would make the
      // program refuse the data files in it. Others may still enter it, for
      // the cases that run as another user.
      namespace fs = std::filesystem;
      fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec |
                                  fs::perms::others_read |
                                  fs::perms::others_exec);
      return folder;
    }
  }
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScratchDirectory::ScratchDirectory()
    : previous_(std::filesystem::current_path()), path_(NewTestFolder()) {
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TemporaryDirectoryScope::TemporaryDirectoryScope() : folder_(NewTestFolder()) {
  // The program reads "tmp" in any letter case first; set the one name and
  // clear the other spelling that Windows shells set.
  UnsetEnvironment("TMP");
  SetEnvironment("tmp", folder_.string());
}

TemporaryDirectoryScope::~TemporaryDirectoryScope() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace test_server
