// The records of the Win32 toolkit and the lookups over them.
#include "platform/win32/toolkit_state.h"

#include <algorithm>

namespace platform::win32 {

// A function-local static, built on the first call; every lookup below reads and changes this one
// store.
Toolkit& TheToolkit() {
  static Toolkit toolkit;
  return toolkit;
}

// The pointer points into the map and stays valid until that entry is erased, e.g. by CloseWindow.
WindowRecord* FindWindowRecord(int window) {
  auto found = TheToolkit().windows.find(window);
  return found == TheToolkit().windows.end() ? nullptr : &found->second;
}

ControlRecord* FindControlRecord(int control) {
  auto found = TheToolkit().controls.find(control);
  return found == TheToolkit().controls.end() ? nullptr : &found->second;
}

// A linear scan over all controls; number must not be null and is written only when a match is
// found.
ControlRecord* FindControlByHandle(HWND handle, int* number) {
  for (auto& [control, record] : TheToolkit().controls) {
    if (record.handle == handle) {
      *number = control;
      return &record;
    }
  }
  return nullptr;
}

int WindowNumberOf(HWND handle) {
  for (const auto& [window, record] : TheToolkit().windows) {
    if (record.handle == handle) {
      return window;
    }
  }
  return -1;
}

// Resetting the record to its defaults at the end leaves only null handles, so a second call frees
// nothing twice.
void DestroyControl(ControlRecord& control) {
  if (control.handle != nullptr) {
    DestroyWindow(control.handle);
  }
  if (control.fillBrush != nullptr) {
    DeleteObject(control.fillBrush);
  }
  if (control.picture != nullptr) {
    DeleteObject(control.picture);
  }
  if (control.fallbackFont != nullptr) {
    DeleteObject(control.fallbackFont);
  }
  control = ControlRecord{};
}

std::vector<ControlRecord*> FocusStops(int window) {
  std::vector<ControlRecord*> stops;
  for (auto& [number, record] : TheToolkit().controls) {
    if (record.window == window &&
        (record.kind == ControlKind::kButton ||
         record.kind == ControlKind::kTextBox) &&
        IsWindowEnabled(record.handle) && IsWindowVisible(record.handle)) {
      stops.push_back(&record);
    }
  }
  // The map yields controls by number; sorting by creation gives the Tab order.
  std::sort(stops.begin(), stops.end(), [](const auto* a, const auto* b) {
    return a->creation < b->creation;
  });
  return stops;
}

void PaintNow(const ControlRecord& control) {
  const HWND parent = GetParent(control.handle);
  RECT area;
  GetWindowRect(control.handle, &area);
  // The screen rectangle, read as its two corner points, becomes coordinates in the parent's
  // client area.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  RedrawWindow(
      parent, &area, nullptr,
      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

}  // namespace platform::win32
