// The blocking wait for the next event of the program's windows, and the
// keyboard handling a dialog would give them.
//   WindowOf .. InputForDisabledWindow  the keyboard and disabled windows
//   IsDelivered, NextQueuedEvent        the queue of events
//   WaitForEvent                        the wait
#include <algorithm>
#include <vector>

#include "platform/win32/toolkit_state.h"

namespace platform {
namespace {

using win32::TheToolkit;

// The number of the program's window that message goes to, or -1.
int WindowOf(const MSG& message) {
  return win32::WindowNumberOf(GetAncestor(message.hwnd, GA_ROOT));
}

// Keys move the focus, so its ring is shown from now on (a window starts
// with focus rings hidden until the keyboard is used).
void ShowFocusRings(int window) {
  const win32::WindowRecord* record = win32::FindWindowRecord(window);
  if (record != nullptr) {
    SendMessageA(record->handle, WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

// Tab and Shift+Tab go through the controls that take the focus in the order
// they were created. Controls are stacked later-on-top, so the dialog
// manager's own order (the stacking order) would run backwards.
bool MoveFocusOnTab(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) {
    return false;
  }
  const int window = WindowOf(message);
  if (window < 0) {
    return false;
  }
  const auto stops = win32::FocusStops(window);
  if (stops.empty()) {
    return true;
  }
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  const HWND focus = GetFocus();
  const auto current =
      std::find_if(stops.begin(), stops.end(),
                   [focus](const auto* stop) { return stop->handle == focus; });
  std::size_t next = 0;
  if (current == stops.end()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    const std::size_t at = static_cast<std::size_t>(current - stops.begin());
    next = backwards ? (at + stops.size() - 1) % stops.size()
                     : (at + 1) % stops.size();
  }
  SetFocus(stops[next]->handle);
  ShowFocusRings(window);
  return true;
}

// Enter presses the focused button, as Space does. The dialog manager would
// press only a default push button, and these windows have none.
bool PressFocusedButtonOnEnter(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN ||
      WindowOf(message) < 0) {
    return false;
  }
  int number = 0;
  const win32::ControlRecord* focused =
      win32::FindControlByHandle(GetFocus(), &number);
  if (focused == nullptr || focused->kind != ControlKind::kButton) {
    return false;
  }
  SendMessageA(focused->handle, BM_CLICK, 0, 0);
  return true;
}

// Mouse and keyboard input meant for a disabled window of ours, or for any
// of its controls, goes nowhere: the About window's main window takes none,
// not even the wheel that the system sends to the window under the pointer.
bool InputForDisabledWindow(const MSG& message) {
  const bool input =
      (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
      (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  if (!input) {
    return false;
  }
  const HWND top = GetAncestor(message.hwnd, GA_ROOT);
  return top != nullptr && win32::WindowNumberOf(top) >= 0 &&
         !IsWindowEnabled(top);
}

// A disabled control or window delivers nothing. Judged when the event is
// handed over, by the state then, also for a click that reached a control
// other than by the mouse (BM_CLICK) or a close request sent by another
// program.
bool IsDelivered(const Event& event) {
  HWND window = nullptr;
  if (event.kind == EventKind::kControl) {
    const win32::ControlRecord* control =
        win32::FindControlRecord(event.number);
    if (control == nullptr) {
      return true;
    }
    if (!IsWindowEnabled(control->handle)) {
      return false;
    }
    window = GetParent(control->handle);
  } else if (event.kind == EventKind::kClose) {
    const win32::WindowRecord* record = win32::FindWindowRecord(event.number);
    if (record == nullptr) {
      return true;
    }
    window = record->handle;
  } else {
    return true;
  }
  return IsWindowEnabled(window) != FALSE;
}

// The next queued event; false when the tick count reaches until first
// (never, for kForever).
constexpr ULONGLONG kForever = ~ULONGLONG{0};
bool NextQueuedEvent(ULONGLONG until, Event& event) {
  auto& events = TheToolkit().events;
  while (events.empty()) {
    MSG message;
    if (until != kForever) {
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        const ULONGLONG now = GetTickCount64();
        if (now >= until) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        continue;
      }
      if (message.message == WM_QUIT) {
        event = {EventKind::kOther, -1};
        return true;
      }
    } else if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      // WM_QUIT, which nothing of ours posts.
      event = {EventKind::kOther, -1};
      return true;
    }
    if (InputForDisabledWindow(message) || MoveFocusOnTab(message) ||
        PressFocusedButtonOnEnter(message)) {
      continue;
    }
    const HWND top = GetAncestor(message.hwnd, GA_ROOT);
    if (top != nullptr && win32::WindowNumberOf(top) >= 0 &&
        IsDialogMessageW(top, &message)) {
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  event = events.front();
  events.pop_front();
  return true;
}

}  // namespace

Event WaitForEvent() {
  win32::ShowNewWindows();
  Event event{};
  while (!NextQueuedEvent(kForever, event) || !IsDelivered(event)) {
  }
  return event;
}

bool WaitForEventWithin(int milliseconds, Event& event) {
  win32::ShowNewWindows();
  const ULONGLONG until =
      GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (NextQueuedEvent(until, event)) {
    if (IsDelivered(event)) return true;
  }
  return false;
}

}  // namespace platform
