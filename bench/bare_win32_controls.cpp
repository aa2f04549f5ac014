// The least a Win32 program does to put the main window's kinds and number
// of controls on screen, in plain Win32 calls: the start-up bench's second
// yardstick, which shows what the controls themselves cost beside the bare
// window. Same client size, frame and manifest as quorvel.exe; the controls
// in the main window's order, classes, styles and fonts, with texts of the
// English file's lengths and a 300 x 50 picture.
#include <windows.h>
// clang-format off
#include <commctrl.h>
#include <richedit.h>
// clang-format on

#include "bench/bare_win32.h"

namespace {

// The window class registered in main for FrameProcedure; only the frame control, id 0, uses it.
constexpr char kFrameClass[] = "bare-frame";
constexpr COLORREF kTitleText = RGB(100, 160, 255);
constexpr COLORREF kVersionText = RGB(200, 200, 200);
constexpr COLORREF kTitleFill = RGB(0, 0, 0);
// Control ids that WindowProcedure matches to give the title and the version label their own
// colours; every other control keeps the defaults.
constexpr int kTitleId = 5;
constexpr int kVersionId = 10;

// Created in main before any control exists; WindowProcedure hands it back as the fill behind both
// coloured labels.
HBRUSH titleFill = nullptr;

LRESULT CALLBACK WindowProcedure(HWND handle, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  switch (message) {
    // lParam is the static control and wParam its device context. Only the title and the version
    // label get the light text on black; any other id, such as the picture's or a group box's,
    // goes on to DefWindowProcA.
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id != kTitleId && id != kVersionId) break;
      const HDC context = reinterpret_cast<HDC>(wParam);
      SetTextColor(context, id == kTitleId ? kTitleText : kVersionText);
      SetBkColor(context, kTitleFill);
      return reinterpret_cast<LRESULT>(titleFill);
    }
    // Ends ShowAndRun's loop, since GetMessageA then returns 0.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

// A sunken edge and nothing inside, as the main window's frame control.
LRESULT CALLBACK FrameProcedure(HWND handle, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC context = BeginPaint(handle, &paint);
    RECT edge;
    GetClientRect(handle, &edge);
    DrawEdge(context, &edge, EDGE_SUNKEN, BF_RECT);
    EndPaint(handle, &paint);
    return 0;
  }
  // Claims the background erased without filling it; the class has no brush, so nothing is painted
  // inside the edge.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(handle, message, wParam, lParam);
}

// A banner-sized picture: a 32-bit DIB section with a plain gradient.
HBITMAP MakePicture(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so the loop below writes rows from the top.
  format.bmiHeader.biHeight = -height;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap =
      CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  auto* pixel = static_cast<DWORD*>(bits);
  // Each pixel is 0xAARRGGBB: green grows with x, blue with y, red stays 0. For example, x = 150
  // of 300 gives 150 * 255 / 300 = 127 green.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      *pixel++ = 0xFF000000u | static_cast<DWORD>(x * 255 / width) << 8 |
                 static_cast<DWORD>(y * 255 / height);
    }
  }
  return bitmap;
}

HFONT ArialBold(int points) {
  // A negative height asks for that character height in pixels at 96 DPI. 12 points give 16
  // pixels; 7 points give MulDiv(7, 96, 72) = 9.
  return CreateFontA(-MulDiv(points, 96, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, "Arial");
}

// Position and size in pixels of the parent's client area.
struct Box {
  int x, y, width, height;
};

// For a child window the HMENU slot carries its control id, which GetDlgCtrlID reads back in
// WindowProcedure.
HWND MakeControl(HWND parent, int id, const char* windowClass, DWORD style,
                 DWORD extendedStyle, Box area, const char* text, HFONT font) {
  const HWND control =
      CreateWindowExA(extendedStyle, windowClass, text,
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, area.x,
                      area.y, area.width, area.height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      GetModuleHandleA(nullptr), nullptr);
  // FALSE skips a redraw; the parent is still hidden.
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Each later control lies on top of the earlier ones.
  SetWindowPos(control, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return control;
}

}  // namespace

int main() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX classes{sizeof classes,
                               ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  // Registers the RichEdit 2.0 class that RICHEDIT_CLASSA names; it must be loaded before the text
  // box is created.
  LoadLibraryA("riched20.dll");

  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = FrameProcedure;
  frameClass.hInstance = instance;
  frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  frameClass.lpszClassName = kFrameClass;
  RegisterClassA(&frameClass);

  // Hidden until ShowAndRun shows it, so the controls below are built off screen.
  const HWND window = MakeBareWindow(WindowProcedure);
  titleFill = CreateSolidBrush(kTitleFill);
  const auto gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HFONT titleFont = ArialBold(12);
  const HFONT versionFont = ArialBold(7);
  const HWND picture = MakeControl(window, 11, "STATIC", SS_BITMAP | SS_NOTIFY,
                                   0, {0, 0, 300, 50}, nullptr, gui);
  // The control draws the 300 x 50 gradient that MakePicture returns.
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP,
               reinterpret_cast<LPARAM>(MakePicture(300, 50)));
  // Creation order sets stacking: each control lies above all earlier ones. So the version label
  // covers the title's right end, and the text box and bar lie above the group boxes made before
  // them.
  MakeControl(window, kTitleId, "STATIC", SS_CENTER | SS_NOPREFIX,
              WS_EX_CLIENTEDGE, {0, 51, 300, 25}, "Bench", titleFont);
  MakeControl(window, kVersionId, "STATIC", SS_CENTER | SS_NOPREFIX, 0,
              {268, 53, 28, 18}, "v.1.01", versionFont);
  MakeControl(window, 6, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0,
              {20, 231, 110, 25}, "Check now", gui);
  MakeControl(window, 7, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0,
              {170, 231, 110, 25}, "Close", gui);
  MakeControl(window, 0, kFrameClass, 0, 0, {5, 81, 290, 145}, nullptr, gui);
  MakeControl(window, 1, "BUTTON", BS_GROUPBOX, 0, {10, 91, 280, 40},
              "Status:", gui);
  MakeControl(window, 2, "BUTTON", BS_GROUPBOX, 0, {10, 136, 280, 82},
              "Information", gui);
  const HWND text = MakeControl(
      window, 3, RICHEDIT_CLASSA,
      ES_MULTILINE | ES_READONLY | ES_CENTER | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
          WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
      WS_EX_CLIENTEDGE, {15, 151, 270, 60},
      "Click Check now to find out whether\na newer version is available.",
      gui);
  // With no device and a line width of 1, word wrap is off, so lines break only at the newline.
  SendMessageA(text, EM_SETTARGETDEVICE, 0, 1);
  PARAFORMAT centred{};
  centred.cbSize = sizeof centred;
  centred.dwMask = PFM_ALIGNMENT;
  centred.wAlignment = PFA_CENTER;
  // Selects all the text so the centring reaches both paragraphs, then puts the caret back at the
  // start so nothing shows as selected.
  SendMessageA(text, EM_SETSEL, 0, -1);
  SendMessageA(text, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&centred));
  SendMessageA(text, EM_SETSEL, 0, 0);
  const HWND bar = MakeControl(window, 4, PROGRESS_CLASSA, 0, 0,
                               {15, 106, 270, 15}, nullptr, gui);
  // A range of 0 to 100 at position 0: an empty bar.
  SendMessageA(bar, PBM_SETRANGE32, 0, 100);
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  // Made last, so the "?" button lies above the picture in the top-right corner.
  MakeControl(window, 14, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0,
              {285, 0, 15, 15}, "?", gui);

  // Returns once the window is destroyed.
  return ShowAndRun(window);
}
