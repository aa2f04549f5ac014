// Display scaling: the rounding rule, and the per-monitor DPI functions of
// Windows 10 1607 and later, looked up at run time so that the program still
// starts on older systems, where the system DPI stands in for them.
#include "platform/win32/dpi.h"

namespace platform::win32 {
namespace {

using WindowDpiFunction = UINT(WINAPI*)(HWND);
using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

}  // namespace

int ToDisplayPixels(int designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi);
}

int ToDesignPixels(int displayPixels, UINT dpi) {
  return MulDiv(displayPixels, kDesignDpi, static_cast<int>(dpi));
}

RECT ToDisplayRect(int x, int y, int width, int height, UINT dpi) {
  return {ToDisplayPixels(x, dpi), ToDisplayPixels(y, dpi),
          ToDisplayPixels(x + width, dpi), ToDisplayPixels(y + height, dpi)};
}

UINT SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

UINT WindowDpi(HWND handle) {
  static const auto windowDpi =
      User32Function<WindowDpiFunction>("GetDpiForWindow");
  const UINT dpi = windowDpi != nullptr ? windowDpi(handle) : 0;
  return dpi != 0 ? dpi : SystemDpi();
}

SIZE OuterSize(DWORD style, DWORD extendedStyle, int clientWidth,
               int clientHeight, UINT dpi) {
  static const auto adjustForDpi =
      User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT area{0, 0, clientWidth, clientHeight};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&area, style, FALSE, extendedStyle, dpi);
  } else {
    AdjustWindowRectEx(&area, style, FALSE, extendedStyle);
  }
  return {area.right - area.left, area.bottom - area.top};
}

}  // namespace platform::win32
