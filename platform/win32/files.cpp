// Files on Windows through the ...A functions, with a small read buffer,
// since the line reader asks for one byte at a time.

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

bool DeleteFileAt(const std::string& path) {
  return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
         GetLastError() == ERROR_PATH_NOT_FOUND;
}

File* CreateNewFile(const std::string& path) {
  // CREATE_NEW fails on anything standing at path: a file, a folder, or a
  // symbolic link, which is never followed.
  const HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool MoveFileIntoPlace(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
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
  const std::wstring target = FullWidePath(path);
  if (target.empty()) {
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
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) +
                                    target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), rename->FileName);
  rename->FileName[target.size()] = L'\0';
  if (!SetFileInformationByHandle(file->handle, FileRenameInfo, rename,
                                  static_cast<DWORD>(buffer.size()))) {
    MarkForDeletion(file->handle, true);
    return false;
  }
  file->unnamed = false;
  return true;
}

}  // namespace platform
