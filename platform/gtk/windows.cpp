// The program's windows: a GTK toplevel each, holding a client area of the
// exact client size.
//   CloseRequested, SetFrameHints,
//   ShowAndWaitUntilMapped             a toplevel's signals and showing
//   OuterRectangle .. UnframedRectangle  where a window goes
//   OpenWindow .. CloseWindow          the seam's window calls
//   ShowNewWindows                     windows shown at the next wait
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/gtk/client_area.h"
#include "platform/gtk/display_text.h"
#include "platform/gtk/primary_monitor.h"
#include "platform/gtk/toolkit_state.h"

namespace platform {
namespace {

// Bounds the wait for a new window to be mapped, should the window manager
// never map it.
constexpr guint kMapWaitMilliseconds = 1000;

gboolean CloseRequested(GtkWidget*, GdkEvent*, gpointer window) {
  int number = GPOINTER_TO_INT(window);
  gtk::QueueEvent({EventKind::kClose, number});
  return TRUE;  // the program decides whether the window closes
}

// Window-manager hints: a normal window has a title bar with its menu and a
// close box but no minimise or maximise box; a tool window a plain title bar
// only, and no taskbar entry. Set when the first showing realizes the
// window: realized earlier, while the program still adds its controls, the
// window came on screen later.
void SetFrameHints(GtkWidget* window, gpointer styleNumber) {
  auto style = static_cast<WindowStyle>(GPOINTER_TO_INT(styleNumber));
  GdkWindow* frame = gtk_widget_get_window(window);
  if (style == WindowStyle::kTool) {
    gdk_window_set_decorations(frame, static_cast<GdkWMDecoration>(
                                          GDK_DECOR_BORDER | GDK_DECOR_TITLE));
    gdk_window_set_functions(frame, GDK_FUNC_MOVE);
  } else {
    gdk_window_set_decorations(
        frame, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                            GDK_DECOR_MENU));
    gdk_window_set_functions(
        frame, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  }
}

gboolean NoteMapped(GtkWidget*, GdkEvent*, gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return FALSE;
}

// A window is placed as soon as it is shown; the frame the window manager
// puts round it is only known once the window is on screen, that is once the
// X server reports it mapped (GTK counts it mapped on request).
void ShowAndWaitUntilMapped(GtkWidget* window) {
  bool mapped = false;
  gulong handler =
      g_signal_connect(window, "map-event", G_CALLBACK(NoteMapped), &mapped);
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  gtk::RunMainLoopUntil(mapped, kMapWaitMilliseconds);
  g_signal_handler_disconnect(window, handler);
}

// The whole window, frame included, in screen pixels.
GdkRectangle OuterRectangle(GtkWidget* window) {
  GdkRectangle outer;
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &outer);
  return outer;
}

// Where the whole window's top left goes for it to be centred on the primary
// display, its size limited to the display's.
GdkPoint CentredPosition(GdkRectangle outer) {
  GdkRectangle screen = gtk::PrimaryMonitorGeometry();
  int width = std::min(outer.width, screen.width);
  int height = std::min(outer.height, screen.height);
  return {screen.x + (screen.width - width) / 2,
          screen.y + (screen.height - height) / 2};
}

// Where a window the program placed before showing it goes, given the whole
// window's rectangle: centred, or where it is, and at the noted top.
GdkPoint PlaceWhenShown(const gtk::WindowRecord& record, GdkRectangle outer) {
  GdkPoint place = record.centreWhenShown ? CentredPosition(outer)
                                          : GdkPoint{outer.x, outer.y};
  if (record.topWhenShown) place.y = *record.topWhenShown;
  return place;
}

// The window's rectangle before it is on screen: where GTK will put it, at
// the size it asks for, without the frame a window manager may add. Only the
// controls shown count towards that size, so they are shown first.
GdkRectangle UnframedRectangle(const gtk::WindowRecord& record) {
  gtk_widget_show_all(record.clientArea);
  GdkRectangle outer{};
  gtk_window_get_position(GTK_WINDOW(record.window), &outer.x, &outer.y);
  GtkRequisition size;
  gtk_widget_get_preferred_size(record.window, nullptr, &size);
  outer.width = size.width;
  outer.height = size.height;
  return outer;
}

}  // namespace

void OpenWindow(int window, const std::string& title, int clientWidth,
                int clientHeight, WindowStyle style) {
  CloseWindow(window);
  if (!gtk::HaveDisplay()) {
    std::fprintf(stderr, "quorvel: no display to show the window on\n");
    return;
  }
  gtk::WindowRecord& record = gtk::Windows()[window];
  record.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  record.clientArea =
      gtk::NewClientArea(std::max(clientWidth, 1), std::max(clientHeight, 1));
  GtkWindow* toplevel = GTK_WINDOW(record.window);
  gtk_window_set_title(toplevel,
                       gtk::DisplayText(title, gtk::Lines::kOne).c_str());
  gtk_window_set_resizable(toplevel, FALSE);
  if (style == WindowStyle::kTool) {
    gtk_window_set_type_hint(toplevel, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_deletable(toplevel, FALSE);
    gtk_window_set_skip_taskbar_hint(toplevel, TRUE);
    gtk_window_set_skip_pager_hint(toplevel, TRUE);
  }
  gtk_container_add(GTK_CONTAINER(record.window), record.clientArea);
  g_signal_connect(record.window, "delete-event", G_CALLBACK(CloseRequested),
                   GINT_TO_POINTER(window));
  g_signal_connect(record.window, "realize", G_CALLBACK(SetFrameHints),
                   GINT_TO_POINTER(static_cast<int>(style)));
}

void CentreWindow(int window) {
  gtk::WindowRecord* record = gtk::FindWindow(window);
  if (record == nullptr) return;
  if (!record->shown) {
    record->centreWhenShown = true;
    record->topWhenShown.reset();
    return;
  }
  GdkPoint centred = CentredPosition(OuterRectangle(record->window));
  gtk_window_move(GTK_WINDOW(record->window), centred.x, centred.y);
}

void SetWindowTopmost(int window, bool topmost) {
  gtk::WindowRecord* record = gtk::FindWindow(window);
  if (record == nullptr) return;
  gtk_window_set_keep_above(GTK_WINDOW(record->window), topmost);
}

// The look stays as it is, as on other desktops where a window waiting for
// another simply takes no input.
void EnableWindow(int window, bool enabled) {
  gtk::WindowRecord* record = gtk::FindWindow(window);
  if (record == nullptr) return;
  record->enabled = enabled;
}

void SetWindowHeightAndTop(int window, int clientHeight, int top) {
  gtk::WindowRecord* record = gtk::FindWindow(window);
  if (record == nullptr) return;
  gtk::SetClientAreaHeight(record->clientArea, std::max(clientHeight, 1));
  if (!record->shown) {
    record->topWhenShown = top;
    return;
  }
  GdkRectangle outer = OuterRectangle(record->window);
  gtk_window_move(GTK_WINDOW(record->window), outer.x, top);
}

void CloseWindow(int window) {
  gtk::WindowRecord* record = gtk::FindWindow(window);
  if (record == nullptr) return;
  std::vector<int> owned;
  for (const auto& [number, control] : gtk::Controls()) {
    if (control.window == window) owned.push_back(number);
  }
  for (int number : owned) gtk::RemoveControl(number);
  GtkWidget* toplevel = record->window;
  bool active = gtk_window_is_active(GTK_WINDOW(toplevel));
  gtk::Windows().erase(window);
  gtk_widget_destroy(toplevel);
  // As an owned window hands the keyboard back to its owner: the window
  // manager would pick any window, perhaps another program's.
  if (active && !gtk::Windows().empty()) {
    gtk_window_present(GTK_WINDOW(gtk::Windows().begin()->second.window));
  }
}

namespace gtk {

// Mapped only now, the window's first frame shows every control the program
// created after opening it; mapped at once, it would show the window empty
// and then half built (a control's change is drawn at once, see
// ShowChangeNow).
//
// A centred window is placed before it is mapped, as if it had no frame, and
// moved once mapped only if its frame changes the answer: a window moved
// before its first paint shows for a moment as a blank rectangle.
void ShowNewWindows() {
  for (auto& [unused, record] : Windows()) {
    if (record.shown) continue;
    record.shown = true;
    if (record.centreWhenShown) {
      GdkPoint place = PlaceWhenShown(record, UnframedRectangle(record));
      gtk_window_move(GTK_WINDOW(record.window), place.x, place.y);
    }
    ShowAndWaitUntilMapped(record.window);
    if (!record.centreWhenShown && !record.topWhenShown) continue;
    GdkRectangle outer = OuterRectangle(record.window);
    GdkPoint place = PlaceWhenShown(record, outer);
    if (place.x != outer.x || place.y != outer.y) {
      gtk_window_move(GTK_WINDOW(record.window), place.x, place.y);
    }
  }
}

}  // namespace gtk
}  // namespace platform
