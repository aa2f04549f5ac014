// What both bare Win32 programs of the start-up bench do alike: a window of
// the main window's client size and frame, and the plain message loop.
#pragma once

#include <windows.h>

#include "bench/bare_window_size.h"

// Registers the class "bare" for procedure and makes its window, hidden.
inline HWND MakeBareWindow(WNDPROC procedure) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "bare";
  RegisterClassA(&windowClass);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, kBareClientWidth, kBareClientHeight};
  AdjustWindowRect(&outer, style, FALSE);
  return CreateWindowA("bare", "bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
                       outer.right - outer.left, outer.bottom - outer.top,
                       nullptr, nullptr, instance, nullptr);
}

// Shows window and runs the message loop until it is closed.
inline int ShowAndRun(HWND window) {
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
