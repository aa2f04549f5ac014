// What the Win32 toolkit keeps about the program's windows and controls, which
// the seam addresses by their fixed numbers.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

namespace platform::win32 {

// Sizes and positions named "design" are in the design's pixels; the
// window's DPI scales them to the display (dpi.h).
struct WindowRecord {
  HWND handle = nullptr;
  DWORD style = 0;
  DWORD extendedStyle = 0;
  UINT dpi = 96;
  int designWidth = 0;  // client size
  int designHeight = 0;
  HWND focus = nullptr;  // the control that had the focus when it went
  // A new window goes on screen when the program next waits for input, with
  // all the controls it has created by then.
  bool shown = false;
};

struct ControlRecord {
  HWND handle = nullptr;
  int window = 0;
  ControlKind kind = ControlKind::kLabel;
  int x = 0, y = 0, width = 0, height = 0;  // design rectangle in the window
  std::string text;      // exactly as set: read back by ControlText
  Font* font = nullptr;  // nullptr: the default control font
  std::optional<COLORREF> textColour;
  std::optional<COLORREF> fillColour;
  HBRUSH fillBrush = nullptr;    // owned; made for fillColour
  HFONT fallbackFont = nullptr;  // owned; for a text the font lacks glyphs of
  HBITMAP picture = nullptr;     // owned; the picture control's bitmap
  RgbaImage image;               // the picture as given, scaled for the DPI
  int creation = 0;              // creation order: the order of Tab
};

struct Toolkit {
  HINSTANCE instance = nullptr;
  HMODULE richEdit = nullptr;
  bool comStarted = false;  // COM, for the shell, once the program opens a text
  std::map<int, WindowRecord> windows;
  std::map<int, ControlRecord> controls;
  std::deque<Event> events;  // filled by the window procedure, in order
  int creations = 0;
};

Toolkit& TheToolkit();

// The window class of the program's windows and of the frame control.
inline constexpr wchar_t kWindowClass[] = L"QuorvelWindow";
inline constexpr wchar_t kFrameClass[] = L"QuorvelFrame";

WindowRecord* FindWindowRecord(int window);
ControlRecord* FindControlRecord(int control);
// The control whose child window is handle, with its number; nullptr if none.
ControlRecord* FindControlByHandle(HWND handle, int* number);
// The number of the window whose handle is handle, or -1.
int WindowNumberOf(HWND handle);

// Shows and activates the windows opened since the last wait.
void ShowNewWindows();

// Destroys a control's child window and what the record owns.
void DestroyControl(ControlRecord& control);

// The controls of a window that take the keyboard focus (enabled buttons
// and text boxes), in the order they were created: the order of Tab.
std::vector<ControlRecord*> FocusStops(int window);

// Lays a control out, gives it its font and shows its picture for the DPI
// of its window: on creation, and again when the window's DPI changes.
void ScaleControl(ControlRecord& control);
// Shows the picture of a picture control at its full size in design pixels.
void ShowPicture(ControlRecord& control);

// Paints a control and what shows through it now, not at the next pass of
// the event loop: a check sets captions and the bar while no message is
// handled.
void PaintNow(const ControlRecord& control);

// The window procedure's share for the controls (colours, notifications);
// true when it handled the message and set *result.
bool HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);

// Makes a colour for Win32 from the seam's triple.
inline COLORREF ToColorref(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace platform::win32
