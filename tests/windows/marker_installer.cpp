// Test helper: marker_installer.exe
//
// Stands in for an installer in the end-to-end tests of the verified
// download: started by the system from its own folder, it writes
// "marker.txt" beside itself and ends, so a test can tell that exactly
// this file was started.
#include <cstdio>
#include <string>

#include "platform/win32/win32_api.h"

int main() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) {
    return 1;
  }
  std::string marker(path, length);
  marker = marker.substr(0, marker.find_last_of('\\') + 1) + "marker.txt";
  std::FILE* file = std::fopen(marker.c_str(), "wb");
  if (file == nullptr) {
    return 1;
  }
  std::fputs("installed\n", file);
  return std::fclose(file) == 0 ? 0 : 1;
}
