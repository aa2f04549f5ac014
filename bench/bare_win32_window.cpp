// The least a Win32 program does to put a window of the main window's client
// size and frame on screen: the yardstick of the start-up bench.
#include "bench/bare_win32.h"

namespace {

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace

int main() { return ShowAndRun(MakeBareWindow(WindowProcedure)); }
