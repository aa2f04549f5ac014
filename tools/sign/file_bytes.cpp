#include "tools/sign/file_bytes.h"

#include <sodium.h>

#include "platform/platform.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

// The platform creates files for the owner alone; a version file being
// replaced keeps the permissions it had, so that a web server that could
// read it still can.
void KeepPermissions(const std::string& from, const std::string& to) {
#if !defined(_WIN32)
  struct stat status;
  if (stat(from.c_str(), &status) == 0) {
    chmod(to.c_str(), status.st_mode & 07777);
  }
#else
  (void)from;
  (void)to;
#endif
}

std::string RandomSuffix() {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix = ".sign-";
  for (int i = 0; i < 8; ++i) {
    suffix += kDigits[randombytes_uniform(16)];
  }
  return suffix;
}

}  // namespace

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

bool WriteNewPrivateFile(const std::string& path, const std::string& bytes) {
  platform::File* file = platform::CreateNewFile(path);
  if (file == nullptr) {
    return false;
  }
  const bool written =
      platform::WriteFileBytes(file, bytes.data(), bytes.size());
  platform::CloseFile(file);
  if (!written) {
    platform::DeleteFileAt(path);
  }
  return written;
}

std::string ReplaceFile(const std::string& path, const std::string& bytes) {
  if (sodium_init() < 0) {
    return "libsodium cannot start";
  }
  // A name of its own beside the file: the move then stays on one file
  // system, and two runs never write into the same new file.
  std::string beside;
  for (int attempt = 0; attempt < 8 && beside.empty(); ++attempt) {
    const std::string candidate = path + RandomSuffix();
    if (WriteNewPrivateFile(candidate, bytes)) {
      beside = candidate;
    }
  }
  if (beside.empty()) {
    return "cannot write a new file beside " + path;
  }
  KeepPermissions(path, beside);
  if (!platform::MoveFileIntoPlace(beside, path)) {
    platform::DeleteFileAt(beside);
    return "cannot move the new file " + beside + " over " + path;
  }
  return {};
}
