// The numbered controls: child windows whose id is the control's number.
//   NativeKindOf, CaptionText          the window class and text of a kind
//   FormatTextBoxLines .. ApplyFont    text boxes, fonts and fallback faces
//   ShowText, PictureProcedure,
//   PrepareKind, PlaceControl          a control's text, picture and place
//   CreateControl .. MoveControl       the seam's control calls
//   ScaleControl, HandleControlMessage  DPI and the parent's messages
#include <algorithm>
#include <cstdlib>

#include "platform/shown_encoding.h"
#include "platform/win32/dpi.h"
#include "platform/win32/fallback_face.h"
#include "platform/win32/fonts.h"
#include "platform/win32/shown_text.h"
#include "platform/win32/toolkit_state.h"
// clang-format off
#include <commctrl.h>
#include <richedit.h>
// clang-format on

namespace platform {
namespace {

using win32::ControlRecord;
using win32::TheToolkit;

struct NativeKind {
  const wchar_t* windowClass;
  DWORD style;
  DWORD extendedStyle;
};

NativeKind NativeKindOf(ControlKind kind, bool sunkenBorder) {
  switch (kind) {
    case ControlKind::kPicture:
      return {L"STATIC", SS_BITMAP | SS_NOTIFY, 0};
    case ControlKind::kLabel:
      // WS_EX_CLIENTEDGE is the two-pixel sunken edge inside the rectangle.
      return {L"STATIC", SS_CENTER | SS_NOPREFIX,
              sunkenBorder ? static_cast<DWORD>(WS_EX_CLIENTEDGE) : 0};
    case ControlKind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::kFrame:
      return {win32::kFrameClass, 0, 0};
    case ControlKind::kGroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::kTextBox:
      // Scroll bars show only when the text needs them (no
      // ES_DISABLENOSCROLL); lines are not wrapped (EM_SETTARGETDEVICE).
      return {RICHEDIT_CLASSW,
              ES_MULTILINE | ES_READONLY | ES_CENTER | ES_AUTOVSCROLL |
                  ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
              WS_EX_CLIENTEDGE};
    case ControlKind::kProgress:
      return {PROGRESS_CLASSW, 0, 0};
  }
  return {L"STATIC", 0, 0};
}

// The caption as the control shows it: button captions (group boxes are
// buttons too) take "&" as a mnemonic mark, so it is doubled to show as is.
std::string CaptionText(ControlKind kind, const std::string& text) {
  if (kind != ControlKind::kButton && kind != ControlKind::kGroupBox) {
    return text;
  }
  std::string shown;
  for (char c : text) {
    shown += c;
    if (c == '&') {
      shown += '&';
    }
  }
  return shown;
}

// Every line of a text box centred, and read right to left when the text
// starts in a right-to-left script; applied afresh after each new text.
void FormatTextBoxLines(HWND handle, const std::string& text) {
  PARAFORMAT2 paragraph{};
  paragraph.cbSize = sizeof paragraph;
  paragraph.dwMask = PFM_ALIGNMENT | PFM_RTLPARA;
  paragraph.wAlignment = PFA_CENTER;
  paragraph.wEffects = ReadsRightToLeft(text) ? PFE_RTLPARA : 0;
  SendMessageA(handle, EM_SETSEL, 0, -1);
  SendMessageA(handle, EM_SETPARAFORMAT, 0,
               reinterpret_cast<LPARAM>(&paragraph));
  SendMessageA(handle, EM_SETSEL, 0, 0);
}

void SetTextBoxTextColour(HWND handle, COLORREF colour) {
  CHARFORMATA format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = colour;
  SendMessageA(handle, EM_SETCHARFORMAT, SCF_ALL,
               reinterpret_cast<LPARAM>(&format));
}

UINT DpiOf(const ControlRecord& record) {
  const win32::WindowRecord* window = win32::FindWindowRecord(record.window);
  return window != nullptr ? window->dpi : win32::kDesignDpi;
}

// The height of a line of text in the font, with the space below it.
int LineHeight(HFONT font) {
  const HDC context = CreateCompatibleDC(nullptr);
  const HGDIOBJ earlier = SelectObject(context, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  SelectObject(context, earlier);
  DeleteDC(context);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// The face at the size whose lines are no higher than the own font's, as
// Windows scales a linked font: the scripts' fonts have taller lines, and
// the fixed controls hold so many lines.
HFONT FallbackFont(HFONT own, LOGFONTW description) {
  const int wanted = LineHeight(own);
  description.lfHeight = wanted;  // positive: the whole cell
  HFONT font = CreateFontIndirectW(&description);
  const int excess = font != nullptr ? LineHeight(font) - wanted : 0;
  if (excess > 0 && wanted - excess > 0) {
    DeleteObject(font);
    description.lfHeight = wanted - excess;
    font = CreateFontIndirectW(&description);
  }
  return font;
}

// The control's font, or where that lacks a character of the text, the same
// size and weight in a face that has them all (fallback_face.h), made for the
// control and kept until its text or font changes.
void ApplyFont(ControlRecord& record, BOOL redraw) {
  const HFONT own = win32::NativeFont(record.font, DpiOf(record));
  HFONT shown = own;
  if (record.kind != ControlKind::kPicture &&
      record.kind != ControlKind::kProgress) {
    LOGFONTW description{};
    GetObjectW(own, sizeof description, &description);
    const std::wstring face =
        win32::FaceForText(own, win32::ShownText(record.text, Lines::kSeveral));
    if (face != description.lfFaceName) {
      lstrcpynW(description.lfFaceName, face.c_str(), LF_FACESIZE);
      description.lfCharSet = DEFAULT_CHARSET;
      const HFONT fallback = FallbackFont(own, description);
      shown = fallback != nullptr ? fallback : own;
    }
  }
  SendMessageW(record.handle, WM_SETFONT, reinterpret_cast<WPARAM>(shown),
               redraw);
  // Released once the control has let go of it.
  if (record.fallbackFont != nullptr && record.fallbackFont != shown) {
    DeleteObject(record.fallbackFont);
  }
  record.fallbackFont = shown != own ? shown : nullptr;
}

void ShowText(ControlRecord& record) {
  if (record.kind == ControlKind::kPicture) {
    // A picture's text is not shown: it is its name for screen readers. The
    // static control would take it for the name of a bitmap resource and
    // drop the picture, so only the window's own text is set.
    const std::wstring name = win32::ShownText(record.text, Lines::kOne);
    DefWindowProcW(record.handle, WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(name.c_str()));
    return;
  }
  if (record.kind == ControlKind::kTextBox) {
    // The rich edit box orders its paragraphs itself (FormatTextBoxLines).
    SetWindowTextW(record.handle,
                   win32::ShownText(record.text, Lines::kSeveral).c_str());
    ApplyFont(record, FALSE);
    FormatTextBoxLines(record.handle, record.text);
    if (record.textColour) {
      SetTextBoxTextColour(record.handle, *record.textColour);
    }
    return;
  }
  // A label shows every line; a button's and a group box's caption one.
  win32::ShowWindowText(
      record.handle, CaptionText(record.kind, record.text),
      record.kind == ControlKind::kLabel ? Lines::kSeveral : Lines::kOne);
  ApplyFont(record, FALSE);
}

// A picture reports right clicks too, which a static control keeps to
// itself. A double click reports nothing more: its first press already was
// a click, and one double click opens the About window once.
LRESULT CALLBACK PictureProcedure(HWND handle, UINT message, WPARAM wParam,
                                  LPARAM lParam, UINT_PTR, DWORD_PTR control) {
  if (message == WM_RBUTTONDOWN) {
    TheToolkit().events.push_back(
        {EventKind::kControl, static_cast<int>(control)});
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(handle, PictureProcedure, 0);
  }
  return DefSubclassProc(handle, message, wParam, lParam);
}

void PrepareKind(ControlRecord& record, int control) {
  switch (record.kind) {
    case ControlKind::kPicture:
      SetWindowSubclass(record.handle, PictureProcedure, 0,
                        static_cast<DWORD_PTR>(control));
      ShowText(record);
      break;
    case ControlKind::kTextBox:
      SendMessageA(record.handle, EM_SETTARGETDEVICE, 0, 1);
      ShowText(record);
      break;
    case ControlKind::kProgress:
      SendMessageA(record.handle, PBM_SETRANGE32, kProgressMinimum,
                   kProgressMaximum);
      break;
    default:
      break;
  }
}

void PlaceControl(const ControlRecord& record) {
  const RECT area = win32::ToDisplayRect(record.x, record.y, record.width,
                                         record.height, DpiOf(record));
  MoveWindow(record.handle, area.left, area.top, area.right - area.left,
             area.bottom - area.top, TRUE);
}

}  // namespace

void CreateControl(int window, int control, ControlKind kind, int x, int y,
                   int width, int height, const std::string& text,
                   bool sunkenBorder) {
  const win32::WindowRecord* parent = win32::FindWindowRecord(window);
  if (parent == nullptr) {
    return;
  }
  if (ControlRecord* earlier = win32::FindControlRecord(control)) {
    win32::DestroyControl(*earlier);
    TheToolkit().controls.erase(control);
  }
  const NativeKind native = NativeKindOf(kind, sunkenBorder);
  ControlRecord created;
  created.window = window;
  created.kind = kind;
  created.x = x;
  created.y = y;
  created.width = width;
  created.height = height;
  created.text = text;
  created.creation = ++TheToolkit().creations;
  const RECT area = win32::ToDisplayRect(x, y, width, height, parent->dpi);
  // Its text is shown once it is made (ShowText), in the reading order the
  // text asks for.
  created.handle = CreateWindowExW(
      native.extendedStyle, native.windowClass, L"",
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | native.style, area.left,
      area.top, area.right - area.left, area.bottom - area.top, parent->handle,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)),
      TheToolkit().instance, nullptr);
  if (created.handle == nullptr) {
    return;
  }
  ControlRecord& record = TheToolkit().controls[control] = created;
  ApplyFont(record, FALSE);
  if (kind != ControlKind::kPicture && kind != ControlKind::kTextBox) {
    ShowText(record);
  }
  // A control that lies on an earlier one shows on top of it.
  SetWindowPos(record.handle, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PrepareKind(record, control);
}

void SetControlText(int control, const std::string& text) {
  ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  record->text = text;
  ShowText(*record);
  win32::PaintNow(*record);
}

std::string ControlText(int control) {
  const ControlRecord* record = win32::FindControlRecord(control);
  return record == nullptr ? std::string() : record->text;
}

void SetControlFont(int control, Font* font) {
  ControlRecord* record = win32::FindControlRecord(control);
  if (record != nullptr) {
    record->font = font;
    ApplyFont(*record, TRUE);
  }
}

void SetControlTextColour(int control, Rgb colour) {
  ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  record->textColour = win32::ToColorref(colour);
  if (record->kind == ControlKind::kTextBox) {
    SetTextBoxTextColour(record->handle, *record->textColour);
  } else if (record->kind == ControlKind::kProgress) {
    SendMessageA(record->handle, PBM_SETBARCOLOR, 0, *record->textColour);
  }
  win32::PaintNow(*record);
}

void SetControlFillColour(int control, Rgb colour) {
  ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  record->fillColour = win32::ToColorref(colour);
  if (record->fillBrush != nullptr) {
    DeleteObject(record->fillBrush);
  }
  record->fillBrush = CreateSolidBrush(*record->fillColour);
  if (record->kind == ControlKind::kTextBox) {
    SendMessageA(record->handle, EM_SETBKGNDCOLOR, 0, *record->fillColour);
  } else if (record->kind == ControlKind::kProgress) {
    SendMessageA(record->handle, PBM_SETBKCOLOR, 0, *record->fillColour);
  }
  win32::PaintNow(*record);
}

void EnableControl(int control, bool enabled) {
  const ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  // A disabled control that had the focus leaves it nowhere, and keys then
  // reach no window of ours: the window itself takes it, so that Tab still
  // finds the next control.
  if (!enabled && GetFocus() == record->handle) {
    SetFocus(GetParent(record->handle));
  }
  ::EnableWindow(record->handle, enabled ? TRUE : FALSE);
  win32::PaintNow(*record);
}

void SetProgressValue(int control, int value) {
  const ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  value = std::clamp(value, kProgressMinimum, kProgressMaximum);
  // With visual styles a rising bar glides to its value on a timer, which
  // does not run while a check holds the thread; a step back is drawn at
  // once, so the bar goes one past the value and back.
  if (value < kProgressMaximum) {
    SendMessageA(record->handle, PBM_SETPOS, value + 1, 0);
  } else {
    SendMessageA(record->handle, PBM_SETRANGE32, kProgressMinimum,
                 kProgressMaximum + 1);
    SendMessageA(record->handle, PBM_SETPOS, kProgressMaximum + 1, 0);
  }
  SendMessageA(record->handle, PBM_SETPOS, value, 0);
  SendMessageA(record->handle, PBM_SETRANGE32, kProgressMinimum,
               kProgressMaximum);
  win32::PaintNow(*record);
}

void MoveControl(int control, int x, int y, int width, int height) {
  ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  const auto keptOr = [](int wanted, int current) {
    return wanted == kKeep ? current : wanted;
  };
  record->x = keptOr(x, record->x);
  record->y = keptOr(y, record->y);
  record->width = keptOr(width, record->width);
  record->height = keptOr(height, record->height);
  PlaceControl(*record);
  win32::PaintNow(*record);
}

namespace win32 {

void ScaleControl(ControlRecord& control) {
  PlaceControl(control);
  ApplyFont(control, TRUE);
  if (control.kind == ControlKind::kTextBox) {
    // The text box's text takes the new font; its centring and colour are
    // applied to the text anew.
    ShowText(control);
  } else if (control.kind == ControlKind::kPicture) {
    ShowPicture(control);
  }
}

bool HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result) {
  if (message != WM_CTLCOLORSTATIC && message != WM_COMMAND) {
    return false;
  }
  int control = 0;
  ControlRecord* record =
      FindControlByHandle(reinterpret_cast<HWND>(lParam), &control);
  if (record == nullptr) {
    return false;
  }
  if (message == WM_CTLCOLORSTATIC) {
    const HDC context = reinterpret_cast<HDC>(wParam);
    if (record->textColour) {
      SetTextColor(context, *record->textColour);
    }
    if (record->fillBrush != nullptr) {
      SetBkColor(context, *record->fillColour);
      *result = reinterpret_cast<LRESULT>(record->fillBrush);
    } else {
      SetBkColor(context, GetSysColor(COLOR_BTNFACE));
      *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return true;
  }
  // Whether its control may report it is judged when the event is delivered
  // (WaitForEvent).
  const WORD notification = HIWORD(wParam);
  if ((record->kind == ControlKind::kButton && notification == BN_CLICKED) ||
      (record->kind == ControlKind::kPicture && notification == STN_CLICKED)) {
    TheToolkit().events.push_back({EventKind::kControl, control});
  }
  *result = 0;
  return true;
}

}  // namespace win32
}  // namespace platform
