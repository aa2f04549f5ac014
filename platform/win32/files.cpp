// Files on Windows through the ...A functions, with a small read buffer,
// since the line reader asks for one byte at a time.
//   File, PieceReader                  the file and its reads
//   MarkForDeletion .. RenameByHandle  names, paths and renames by handle
//   OwnerOnlySecurity, WrapHandle      new files for their owner alone
//   OpenFileForReading .. CloseFile    reading
//   DeleteFileAt .. WhyOthersControlFolderOf
//                                      writing, moving and permissions
//   CreateUnnamedFile, NameUnnamedFile  files without a name until whole

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/read_buffer.h"
#include "platform/win32/win32_api.h"

struct platform::File {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ReadBuffer buffer;
  // Marked for deletion under a hidden stand-in name until named.
  bool unnamed = false;
};

namespace platform {
namespace {

// Reads the next piece of the file: its length, 0 at the end or on an error.
auto PieceReader(File* file) {
  return [file](unsigned char* to, std::size_t capacity) -> std::size_t {
    DWORD count = 0;
    if (!ReadFile(file->handle, to, static_cast<DWORD>(capacity), &count,
                  nullptr)) {
      return 0;
    }
    return count;
  };
}

// Sets or clears the mark that deletes the file when its last handle closes.
bool MarkForDeletion(HANDLE handle, bool marked) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// A stand-in name's random part; CREATE_NEW keeps it exclusive, the
// randomness only keeps clashes rare.
std::string RandomToken() {
  static std::uint64_t state = [] {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart) ^
           (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
  }();
  // splitmix64
  std::uint64_t value = (state += 0x9e3779b97f4a7c15ULL);
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  value ^= value >> 31;
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 12; ++i) {
    token += kDigits[value % 16];
    value /= 16;
  }
  return token;
}

// path made absolute and wide, as a rename by handle needs it; empty when
// it cannot be.
std::wstring FullWidePath(const std::string& path) {
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    return {};
  }
  std::string full(size, '\0');
  const DWORD length =
      GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) {
    return {};
  }
  full.resize(length);
  const int wide = MultiByteToWideChar(
      CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
  if (wide <= 0) {
    return {};
  }
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()),
                      result.data(), wide);
  return result;
}

// Renames the file of handle (opened with DELETE access) to path: the very
// file held open, whatever names have changed since.
bool RenameByHandle(HANDLE handle, const std::string& path, bool replace) {
  const std::wstring target = FullWidePath(path);
  if (target.empty()) {
    return false;
  }
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) +
                                    target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = replace ? TRUE : FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), rename->FileName);
  rename->FileName[target.size()] = L'\0';
  return SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

// A security descriptor that gives the user running every right to a file
// and nobody else any, with nothing inherited from the folder.
class OwnerOnlySecurity {
 public:
  OwnerOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
      return;
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool known =
        size > 0 &&
        GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    CloseHandle(token);
    if (!known) {
      return;
    }
    const PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const DWORD aclBytes = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) -
                           sizeof(DWORD) + GetLengthSid(user);
    acl_.resize(aclBytes);
    ACL* acl = reinterpret_cast<ACL*>(acl_.data());
    // Protected: the folder's inheritable entries are not merged in.
    ready_ = InitializeAcl(acl, aclBytes, ACL_REVISION) &&
             AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user) &&
             InitializeSecurityDescriptor(&descriptor_,
                                          SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
             SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED,
                                          SE_DACL_PROTECTED);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  // nullptr when the user or the list could not be had.
  SECURITY_ATTRIBUTES* Attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> user_;  // a TOKEN_USER, which holds the SID
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
  bool ready_ = false;
};

File* WrapHandle(HANDLE handle) {
  File* file = new File;
  file->handle = handle;
  return file;
}

}  // namespace

File* OpenFileForReading(const std::string& path) {
  // Folders fail to open without backup semantics; devices and pipes (a
  // language named "CON", a "\\.\pipe\" path) open but are refused here, as
  // a read from them could block.
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return WrapHandle(handle);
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
  CloseHandle(file->handle);
  delete file;
}

bool CreateNewFolder(const std::string& path) {
  OwnerOnlySecurity security;
  return security.Attributes() != nullptr &&
         CreateDirectoryA(path.c_str(), security.Attributes()) != 0;
}

bool DeleteFolder(const std::string& path) {
  return RemoveDirectoryA(path.c_str()) != 0 ||
         GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool DeleteFileAt(const std::string& path) {
  return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

File* CreateNewFile(const std::string& path) {
  OwnerOnlySecurity security;
  if (security.Attributes() == nullptr) {
    return nullptr;
  }
  // CREATE_NEW fails on anything standing at path: a file, a folder, or a
  // symbolic link, which is never followed.
  const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ, security.Attributes(),
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return nullptr;
  }
  return WrapHandle(handle);
}

bool WriteFileBytes(File* file, const char* bytes, std::size_t count) {
  while (count > 0) {
    constexpr std::size_t kLargestWrite = 1 << 30;
    const DWORD piece =
        static_cast<DWORD>(count < kLargestWrite ? count : kLargestWrite);
    DWORD written = 0;
    if (!WriteFile(file->handle, bytes, piece, &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

bool MoveFileIntoPlace(File* file, const std::string& from,
                       const std::string& to) {
  // Moved through its handle: the file written, whatever from names now.
  (void)from;
  return RenameByHandle(file->handle, to, true);
}

bool TakePermissionsOf(File* file, const std::string& model) {
  (void)file;
  const DWORD attributes = GetFileAttributesA(model.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string WhyOthersControl(File* file, const std::string& path) {
  (void)file;
  (void)path;
  return {};
}

std::string WhyOthersControlFolderOf(const std::string& path) {
  (void)path;
  return {};
}

File* CreateUnnamedFile(const std::string& folder) {
  constexpr int kNameTries = 100;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string hidden = folder + "\\.quorvel-" + RandomToken();
    // DELETE access lets the same handle later clear the mark and rename.
    const HANDLE handle =
        CreateFileA(hidden.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS ||
          GetLastError() == ERROR_ALREADY_EXISTS) {
        continue;
      }
      return nullptr;
    }
    // Marked at once: the system deletes the file when its last handle
    // closes, and a killed process's handles close too.
    if (!MarkForDeletion(handle, true)) {
      CloseHandle(handle);
      DeleteFileA(hidden.c_str());
      return nullptr;
    }
    File* file = WrapHandle(handle);
    file->unnamed = true;
    return file;
  }
  return nullptr;
}

bool NameUnnamedFile(File* file, const std::string& path) {
  if (!file->unnamed) {
    return false;
  }
  // The stand-in's attributes must not pass to the name it is given.
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file->handle, FileBasicInfo, &basic,
                                  sizeof basic) ||
      !MarkForDeletion(file->handle, false)) {
    MarkForDeletion(file->handle, true);
    return false;
  }
  // Renamed through the handle, never replacing: the name exists only once
  // the file is whole and no longer marked.
  if (!RenameByHandle(file->handle, path, false)) {
    MarkForDeletion(file->handle, true);
    return false;
  }
  file->unnamed = false;
  return true;
}

}  // namespace platform
