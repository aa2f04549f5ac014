// The toolkit's start and end, and the program's top-level windows.
//   OuterSize .. ApplyDpi              sizes and the monitor's DPI
//   NoteFocusOnLeaving, RestoreFocus   focus kept across activations
//   WindowProcedure, FrameProcedure,
//   RegisterWindowClasses              the window classes
//   StartToolkit, EndToolkit           start and end
//   OpenWindow .. CloseWindow          the seam's window calls
//   ShowNewWindows                     windows shown at the next wait
#include <algorithm>

#include "platform/win32/dpi.h"
#include "platform/win32/fonts.h"
#include "platform/win32/shown_text.h"
#include "platform/win32/toolkit_state.h"
#include "resources/resource_ids.h"
// clang-format off
#include <commctrl.h>
#include <objbase.h>
// clang-format on

namespace platform {
namespace {

using win32::TheToolkit;
using win32::WindowRecord;

// The whole window's size for its design client size at its DPI.
SIZE OuterSize(const WindowRecord& record) {
  return win32::OuterSize(
      record.style, record.extendedStyle,
      win32::ToDisplayPixels(record.designWidth, record.dpi),
      win32::ToDisplayPixels(record.designHeight, record.dpi), record.dpi);
}

// Moved to a monitor of another DPI: the system asks for the whole size
// there, so that the client area is the design's scaled by the one rule.
bool ProposeSizeForDpi(int window, UINT dpi, SIZE* size) {
  WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return false;
  }
  WindowRecord atDpi = *record;
  atDpi.dpi = dpi;
  *size = OuterSize(atDpi);
  return true;
}

// On the new monitor: the window takes the place the system suggests, and
// every control its rectangle, font and picture for the new DPI.
void ApplyDpi(int window, UINT dpi, const RECT& suggested) {
  WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return;
  }
  record->dpi = dpi;
  SetWindowPos(record->handle, nullptr, suggested.left, suggested.top,
               suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (auto& [number, control] : TheToolkit().controls) {
    if (control.window == window) {
      win32::ScaleControl(control);
    }
  }
  RedrawWindow(record->handle, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Activation keeps the keyboard focus of each window as a dialog does: the
// control that had it gets it back, or else the first control that takes
// it. False when the window has none, to leave the focus on the window.
void NoteFocusOnLeaving(int window) {
  WindowRecord* record = win32::FindWindowRecord(window);
  if (record != nullptr) {
    const HWND focus = GetFocus();
    record->focus =
        focus != nullptr && IsChild(record->handle, focus) ? focus : nullptr;
  }
}

bool RestoreFocus(int window) {
  const WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return false;
  }
  const auto stops = win32::FocusStops(window);
  for (const win32::ControlRecord* stop : stops) {
    if (stop->handle == record->focus) {
      SetFocus(stop->handle);
      return true;
    }
  }
  if (stops.empty()) {
    return false;
  }
  SetFocus(stops.front()->handle);
  return true;
}

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  LRESULT result = 0;
  if (win32::HandleControlMessage(message, wParam, lParam, &result)) {
    return result;
  }
  const int window = win32::WindowNumberOf(handle);
  switch (message) {
    case WM_CLOSE:
      // A close request is the program's to decide: the window stays.
      if (window >= 0) {
        TheToolkit().events.push_back({EventKind::kClose, window});
      }
      return 0;
    case WM_GETDPISCALEDSIZE:
      return ProposeSizeForDpi(window, static_cast<UINT>(wParam),
                               reinterpret_cast<SIZE*>(lParam))
                 ? TRUE
                 : FALSE;
    case WM_DPICHANGED:
      ApplyDpi(window, LOWORD(wParam), *reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        NoteFocusOnLeaving(window);
      } else if (!IsIconic(handle) && RestoreFocus(window)) {
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

// The frame control: a sunken edge and nothing else, so that what lies
// inside it shows through, and clicks pass to what lies under it.
LRESULT CALLBACK FrameProcedure(HWND handle, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC context = BeginPaint(handle, &paint);
      RECT edge;
      GetClientRect(handle, &edge);
      DrawEdge(context, &edge, EDGE_SUNKEN, BF_RECT);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(handle, message, wParam, lParam);
  }
}

void RegisterWindowClasses() {
  const HINSTANCE instance = TheToolkit().instance;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(QUORVEL_ICON), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(
      instance, MAKEINTRESOURCEW(QUORVEL_ICON), IMAGE_ICON,
      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = win32::kWindowClass;
  RegisterClassExW(&windowClass);

  WNDCLASSEXW frameClass{};
  frameClass.cbSize = sizeof frameClass;
  frameClass.lpfnWndProc = FrameProcedure;
  frameClass.hInstance = instance;
  frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  frameClass.lpszClassName = win32::kFrameClass;
  RegisterClassExW(&frameClass);
}

// Centred on the primary display: the whole window, limited to the
// display's size, at half the difference in each direction.
POINT CentredPosition(SIZE outer) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  return {(screenWidth - std::min<int>(outer.cx, screenWidth)) / 2,
          (screenHeight - std::min<int>(outer.cy, screenHeight)) / 2};
}

}  // namespace

void StartToolkit() {
  TheToolkit().instance = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  TheToolkit().richEdit = LoadLibraryA("riched20.dll");
  RegisterWindowClasses();
}

void EndToolkit() {
  while (!TheToolkit().windows.empty()) {
    CloseWindow(TheToolkit().windows.begin()->first);
  }
  TheToolkit().events.clear();
  UnregisterClassW(win32::kWindowClass, TheToolkit().instance);
  UnregisterClassW(win32::kFrameClass, TheToolkit().instance);
  win32::ReleaseDefaultFontHandles();
  if (TheToolkit().richEdit != nullptr) {
    FreeLibrary(TheToolkit().richEdit);
    TheToolkit().richEdit = nullptr;
  }
  if (TheToolkit().comStarted) {
    CoUninitialize();
  }
}

void OpenWindow(int window, const std::string& title, int clientWidth,
                int clientHeight, WindowStyle style) {
  CloseWindow(window);
  WindowRecord record;
  if (style == WindowStyle::kTool) {
    record.style = WS_POPUP | WS_CAPTION;
    record.extendedStyle = WS_EX_TOOLWINDOW;
  } else {
    record.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  }
  record.designWidth = clientWidth;
  record.designHeight = clientHeight;
  // Made hidden, centred on the primary display and sized for the system
  // DPI, which is that display's; should the window learn another DPI there,
  // it is sized and centred again before it is first shown, so it neither
  // jumps nor grows in sight. Made in place, it spares Wine a second round
  // of moving and sizing before the window shows.
  record.dpi = win32::SystemDpi();
  SIZE outer = OuterSize(record);
  POINT position = CentredPosition(outer);
  record.handle =
      CreateWindowExW(record.extendedStyle, win32::kWindowClass, L"",
                      record.style, position.x, position.y, outer.cx, outer.cy,
                      nullptr, nullptr, TheToolkit().instance, nullptr);
  if (record.handle == nullptr) {
    return;
  }
  win32::ShowWindowText(record.handle, title, Lines::kOne);
  const UINT dpi = win32::WindowDpi(record.handle);
  if (dpi != record.dpi) {
    record.dpi = dpi;
    outer = OuterSize(record);
    position = CentredPosition(outer);
    SetWindowPos(record.handle, nullptr, position.x, position.y, outer.cx,
                 outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TheToolkit().windows[window] = record;
}

void CentreWindow(int window) {
  const WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return;
  }
  const POINT position = CentredPosition(OuterSize(*record));
  // A window opened a moment ago is there already.
  RECT whole;
  GetWindowRect(record->handle, &whole);
  if (whole.left == position.x && whole.top == position.y) {
    return;
  }
  SetWindowPos(record->handle, nullptr, position.x, position.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetWindowTopmost(int window, bool topmost) {
  const WindowRecord* record = win32::FindWindowRecord(window);
  if (record != nullptr) {
    SetWindowPos(record->handle, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0,
                 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void EnableWindow(int window, bool enabled) {
  const WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return;
  }
  ::EnableWindow(record->handle, enabled ? TRUE : FALSE);
  if (!enabled) {
    return;
  }
  // A window that closed while this one was disabled (the About window)
  // passed the activation on to another program's window, or left this one
  // active without a focused control: either way this one takes the
  // keyboard back, at the control that had it, so that keys work at once.
  const HWND active = GetForegroundWindow();
  if (win32::WindowNumberOf(active) < 0) {
    SetForegroundWindow(record->handle);
  } else if (active == record->handle && !IsChild(record->handle, GetFocus())) {
    RestoreFocus(window);
  }
}

void SetWindowHeightAndTop(int window, int clientHeight, int top) {
  WindowRecord* record = win32::FindWindowRecord(window);
  if (record == nullptr) {
    return;
  }
  record->designHeight = clientHeight;
  RECT whole;
  GetWindowRect(record->handle, &whole);
  const SIZE outer = OuterSize(*record);
  // The top is in the design's pixels of the display (PrimaryDisplaySize),
  // scaled like them; never above the display, where the title bar could
  // not be reached to move the window.
  const int screenTop =
      std::max(0, win32::ToDisplayPixels(top, win32::SystemDpi()));
  SetWindowPos(record->handle, nullptr, whole.left, screenTop, outer.cx,
               outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(record->handle);
}

void CloseWindow(int window) {
  auto& toolkit = TheToolkit();
  const auto found = toolkit.windows.find(window);
  if (found == toolkit.windows.end()) {
    return;
  }
  for (auto control = toolkit.controls.begin();
       control != toolkit.controls.end();) {
    if (control->second.window == window) {
      win32::DestroyControl(control->second);
      control = toolkit.controls.erase(control);
    } else {
      ++control;
    }
  }
  DestroyWindow(found->second.handle);
  toolkit.windows.erase(found);
}

namespace win32 {

// Shown only now, the window's first frame holds every control the program
// created after opening it; shown at once, it would be drawn empty and then
// control by control.
void ShowNewWindows() {
  for (auto& [number, record] : TheToolkit().windows) {
    if (record.shown) {
      continue;
    }
    record.shown = true;
    ShowWindow(record.handle, SW_SHOW);
    SetForegroundWindow(record.handle);
    UpdateWindow(record.handle);
  }
}

}  // namespace win32
}  // namespace platform
