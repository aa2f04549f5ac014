#include "tools/sign/file_bytes.h"

#include <filesystem>

#include "check/body_file.h"
#include "platform/platform.h"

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
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  if (type == fs::file_type::symlink) {
    // Replacing the link would leave the file it points to unsigned.
    return path + " is a symbolic link; sign the file it points to";
  }
  if (type != fs::file_type::regular) {
    return path + " is no regular file";
  }
  // Where others may write, one of them could rename a link to a secret (the
  // key itself) over the new file's name before it is moved.
  if (const std::string why = platform::WhyOthersControlFolderOf(path);
      !why.empty()) {
    return "will not write beside " + path + ": " + why;
  }
  // A name of its own beside the file: the move then stays on one file
  // system, and two runs never write into the same new file.
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  BodyFile file(folder.string(), path + ".", ".sign", path);
  file.KeepTargetPermissions();
  if (!file.Open() || !file.Write(bytes) || !file.Keep()) {
    return "cannot replace " + path + " by a new file beside it";
  }
  return {};
}
