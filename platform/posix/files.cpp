// Files on POSIX systems: plain descriptors with a small read buffer, since
// the line reader asks for one byte at a time.
//   File, PieceReader, WrapDescriptor  the file and its reads
//   OwnedByRootOrMe .. TmpVariable     rules on owners and names
//   OpenFileForReading .. CloseFile    reading
//   DeleteFileAt .. TakePermissionsOf  writing, moving and permissions
//   WhyOthersControl,
//   WhyOthersControlFolderOf           who else may change a file
//   CreateUnnamedFile, NameUnnamedFile,
//   TemporaryDirectory                 files without a name until whole
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/read_buffer.h"

extern char** environ;

struct platform::File {
  int descriptor = -1;
  ReadBuffer buffer;
  // An unnamed file's hidden stand-in name, where the file system has no
  // O_TMPFILE; removed when the file is named or closed.
  std::string hiddenPath;
};

namespace platform {
namespace {

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;
// Read, write and execute for owner, group and others; no special bits.
constexpr mode_t kPermissionBits = 0777;

// Reads the next piece of the file: its length, 0 at the end or on an error.
auto PieceReader(File* file) {
  return [file](unsigned char* to, std::size_t capacity) -> std::size_t {
    ssize_t count;
    do {
      count = read(file->descriptor, to, capacity);
    } while (count < 0 && errno == EINTR);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  };
}

File* WrapDescriptor(int descriptor) {
  File* file = new File;
  file->descriptor = descriptor;
  return file;
}

// Root can change anything anyway; the one running owns what it made.
bool OwnedByRootOrMe(const struct stat& status) {
  return status.st_uid == 0 || status.st_uid == geteuid();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The first non-empty value of a variable named "tmp" in any letter case, in
// the environment's own order; empty when there is none.
std::string TmpVariable() {
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals + 1 < text.size() &&
        EqualIgnoringCase(text.substr(0, equals), "tmp")) {
      return std::string(text.substr(equals + 1));
    }
  }
  return {};
}

}  // namespace

File* OpenFileForReading(const std::string& path) {
  // Non-blocking, so that opening a FIFO without a writer returns at once;
  // anything but a regular file is then refused.
  const int descriptor =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return nullptr;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  return WrapDescriptor(descriptor);
}

int ReadFileByte(File* file) {
  return NextBufferedByte(file->buffer, PieceReader(file));
}

bool AtEndOfFile(File* file) {
  return ReadBufferAtEnd(file->buffer, PieceReader(file));
}

void CloseFile(File* file) {
  if (file == nullptr) {
    return;
  }
  close(file->descriptor);
  if (!file->hiddenPath.empty()) {
    unlink(file->hiddenPath.c_str());
  }
  delete file;
}

bool CreateNewFolder(const std::string& path) {
  // mkdir never follows a symbolic link standing at path: it fails on it.
  return mkdir(path.c_str(), kPrivateFolderMode) == 0;
}

bool DeleteFolder(const std::string& path) {
  return rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool DeleteFileAt(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

File* CreateNewFile(const std::string& path) {
  // O_EXCL fails on anything standing at path, a dangling symbolic link
  // included; O_NOFOLLOW says the same for systems that would follow it.
  const int descriptor =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
           kPrivateFileMode);
  if (descriptor < 0) {
    return nullptr;
  }
  return WrapDescriptor(descriptor);
}

bool WriteFileBytes(File* file, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(file->descriptor, bytes, count);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

bool MoveFileIntoPlace(File* file, const std::string& from,
                       const std::string& to) {
  // Another user who may write in the folder could have renamed something
  // (a symbolic link to a secret, say) over from since it was named. rename
  // follows no link at either name; this makes sure it moves what was written.
  // Between the check and the rename only a folder that fails
  // WhyOthersControlFolderOf can still change; a caller that must be sure
  // refuses such a folder first.
  struct stat written;
  struct stat named;
  if (fstat(file->descriptor, &written) != 0 ||
      lstat(from.c_str(), &named) != 0 || written.st_dev != named.st_dev ||
      written.st_ino != named.st_ino) {
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool TakePermissionsOf(File* file, const std::string& model) {
  struct stat status;
  if (lstat(model.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  // Set through the descriptor, never by name: a name can be swapped.
  return fchmod(file->descriptor, status.st_mode & kPermissionBits) == 0;
}

std::string WhyOthersControl(File* file, const std::string& path) {
  struct stat status;
  if (fstat(file->descriptor, &status) != 0) {
    return "its owner cannot be read";
  }
  if (!OwnedByRootOrMe(status)) {
    return "it belongs to another user";
  }
  if ((status.st_mode & S_IWOTH) != 0) {
    return "others may write to it";
  }
  return WhyOthersControlFolderOf(path);
}

std::string WhyOthersControlFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  // The folders the file really sits in, links resolved; a link on the way
  // lies in one of them or was resolved by a folder checked here.
  char* resolved = realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) {
    return "its folder " + folder + " cannot be found";
  }
  std::string up(resolved);
  std::free(resolved);
  while (true) {
    struct stat status;
    if (stat(up.c_str(), &status) != 0) {
      return "the folder " + up + " cannot be read";
    }
    if (!OwnedByRootOrMe(status)) {
      return "the folder " + up + " belongs to another user";
    }
    if ((status.st_mode & S_IWOTH) != 0 && (status.st_mode & S_ISVTX) == 0) {
      return "others may write to the folder " + up +
             ", which has no sticky bit";
    }
    if (up == "/") {
      return {};
    }
    const std::size_t last = up.rfind('/');
    up = last == 0 ? "/" : up.substr(0, last);
  }
}

File* CreateUnnamedFile(const std::string& folder) {
  const int descriptor =
      open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateFileMode);
  if (descriptor >= 0) {
    return WrapDescriptor(descriptor);
  }
  // File systems without O_TMPFILE: a hidden exclusive name meanwhile.
  if (errno != EOPNOTSUPP && errno != EISDIR) {
    return nullptr;
  }
  std::string hidden = folder + "/.quorvel-XXXXXX";
  const int named = mkostemp(hidden.data(), O_CLOEXEC);
  if (named < 0) {
    return nullptr;
  }
  File* file = WrapDescriptor(named);
  file->hiddenPath = std::move(hidden);
  return file;
}

bool NameUnnamedFile(File* file, const std::string& path) {
  if (file->hiddenPath.empty()) {
    // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH; like
    // every link it fails on anything standing at path.
    const std::string self =
        "/proc/self/fd/" + std::to_string(file->descriptor);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
  }
  if (link(file->hiddenPath.c_str(), path.c_str()) != 0) {
    return false;
  }
  unlink(file->hiddenPath.c_str());
  file->hiddenPath.clear();
  return true;
}

std::string TemporaryDirectory() {
  std::string folder = TmpVariable();
  if (folder.empty()) {
    folder = EnvironmentVariable("TMPDIR");
  }
  if (folder.empty()) {
    folder = "/tmp";
  }
  while (folder.size() > 1 && folder.back() == kPathSeparator) {
    folder.pop_back();
  }
  return folder;
}

}  // namespace platform
