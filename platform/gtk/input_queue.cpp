#include "platform/gtk/input_queue.h"

#include <gtk/gtk.h>

#include <deque>

#include "platform/gtk/toolkit_state.h"

namespace platform::gtk {
namespace {

int gHolding = 0;
std::deque<GdkEvent*> gWaiting;

// What a user does to a window: its order with the rest matters, so all of
// it waits while the program is busy. Pointer motion and crossings wait too,
// or a press handled later would meet a button that never saw the pointer
// arrive.
bool IsInput(GdkEventType type) {
  switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_SCROLL:
    case GDK_DELETE:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_TOUCHPAD_SWIPE:
    case GDK_TOUCHPAD_PINCH:
      return true;
    default:
      return false;
  }
}

// What a disabled window refuses. Motion and crossings still reach it, so
// that its controls know where the pointer is once it is enabled again.
bool IsRefusedByDisabledWindow(GdkEventType type) {
  return IsInput(type) && type != GDK_MOTION_NOTIFY &&
         type != GDK_ENTER_NOTIFY && type != GDK_LEAVE_NOTIFY;
}

bool InDisabledWindow(GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(event);
  if (widget == nullptr) return false;
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  for (const auto& [number, record] : Windows()) {
    if (record.window == toplevel) return !record.enabled;
  }
  return false;
}

void Deliver(GdkEvent* event) {
  if (IsRefusedByDisabledWindow(event->type) && InDisabledWindow(event)) {
    return;
  }
  gtk_main_do_event(event);
}

void Route(GdkEvent* event, gpointer) {
  if (IsInput(event->type) && (gHolding > 0 || !gWaiting.empty())) {
    gWaiting.push_back(gdk_event_copy(event));
    return;
  }
  Deliver(event);
}

}  // namespace

void StartInputQueue() { gdk_event_handler_set(Route, nullptr, nullptr); }

bool DeliverWaitingInput() {
  if (gWaiting.empty()) return false;
  GdkEvent* event = gWaiting.front();
  gWaiting.pop_front();
  Deliver(event);
  gdk_event_free(event);
  return true;
}

void EndInputQueue() {
  for (GdkEvent* event : gWaiting) gdk_event_free(event);
  gWaiting.clear();
}

InputHeld::InputHeld() { ++gHolding; }
InputHeld::~InputHeld() { --gHolding; }

}  // namespace platform::gtk
