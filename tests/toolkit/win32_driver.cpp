// The contract's driver for Win32: a button gets BM_CLICK, a picture the
// mouse messages of a click, a window a posted WM_CLOSE.
#include "platform/win32/toolkit_state.h"
#include "tests/support/wide_text.h"
#include "tests/toolkit/toolkit_driver.h"
// clang-format off
#include <commctrl.h>
// clang-format on

namespace toolkit_driver {

// Always reports true: no display check is needed here, unlike the GTK driver's Start.
bool Start() {
  platform::StartToolkit();
  return true;
}

void End() { platform::EndToolkit(); }

void Click(int control) {
  const platform::win32::ControlRecord* record =
      platform::win32::FindControlRecord(control);
  if (record == nullptr) {
    return;
  }
  if (record->kind == platform::ControlKind::kButton) {
    // Sent, not posted, so the button handles the click before Click returns.
    SendMessageA(record->handle, BM_CLICK, 0, 0);
  } else if (record->kind == platform::ControlKind::kPicture) {
    // A press then a release, sent straight to the picture at position 0,0; a control of any other
    // kind gets nothing.
    SendMessageA(record->handle, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(record->handle, WM_LBUTTONUP, 0, 0);
  }
}

void RequestClose(int window) {
  const platform::win32::WindowRecord* record =
      platform::win32::FindWindowRecord(window);
  if (record != nullptr) {
    // Posted, not sent, so the close waits in the message queue behind earlier input, as a close
    // box's would; an unknown window number does nothing.
    PostMessageA(record->handle, WM_CLOSE, 0, 0);
  }
}

bool ControlExists(int control) {
  return platform::win32::FindControlRecord(control) != nullptr;
}

int ProgressValue(int control) {
  const platform::win32::ControlRecord* record =
      platform::win32::FindControlRecord(control);
  if (record == nullptr) {
    return -1;
  }
  return static_cast<int>(SendMessageA(record->handle, PBM_GETPOS, 0, 0));
}

std::optional<std::string> ShownText(int control) {
  const platform::win32::ControlRecord* record =
      platform::win32::FindControlRecord(control);
  if (record == nullptr) {
    return std::nullopt;
  }
  // One more than the length leaves room for the null GetWindowTextW writes; the resize keeps only
  // the characters copied, so a 5-character text gives a buffer of 6 and a result of 5.
  std::wstring wide(
      static_cast<std::size_t>(GetWindowTextLengthW(record->handle)) + 1,
      L'\0');
  wide.resize(static_cast<std::size_t>(GetWindowTextW(
      record->handle, wide.data(), static_cast<int>(wide.size()))));
  return Utf8FromWide(wide);
}

}  // namespace toolkit_driver
