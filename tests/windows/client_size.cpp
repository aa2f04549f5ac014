// Test helper: client_size.exe TITLE
//
// Prints the client size of the top-level window titled TITLE as
// "WIDTH HEIGHT" in the display's pixels, or nothing and exit code 1 when no
// such window is shown. The end-to-end tests read the real client area with
// it, which the frame Wine draws round it hides from X.
#include <cstdio>

#include "platform/win32/win32_api.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: client_size TITLE\n");
    return 2;
  }
  // Aware of the DPI, so that the system reports the window's pixels and
  // not its size scaled back to 96 DPI.
  SetProcessDPIAware();
  const HWND window = FindWindowA(nullptr, argv[1]);
  RECT client;
  if (window == nullptr || !IsWindowVisible(window) ||
      !GetClientRect(window, &client)) {
    return 1;
  }
  std::printf("%ld %ld\n", client.right, client.bottom);
  return 0;
}
