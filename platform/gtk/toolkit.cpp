// Start and end of the toolkit, the records of windows and controls, and the
// event queue that WaitForEvent drains.
//   FindWindow .. RemoveControl        the records and the event queue
//   RunMainLoopUntil, ShowChangeNow    waits on GTK's main loop
//   StartGdkWithoutOpenGl,
//   SessionBusFound, StartToolkit,
//   EndToolkit                         start and end
//   WaitForEvent                       the next delivered event
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>

#include <deque>
#include <map>

#include "platform/gtk/control_style.h"
#include "platform/gtk/input_queue.h"
#include "platform/gtk/program_icon.h"
#include "platform/gtk/toolkit_state.h"

namespace platform {
namespace {

bool gHaveDisplay = false;
std::map<int, gtk::WindowRecord> gWindows;
std::map<int, gtk::ControlRecord> gControls;
std::deque<Event> gEvents;

// A disabled control or window delivers nothing. Judged when the event is
// handed over, by the state then, as the input queue judges the mouse and
// keys: a click that reached a disabled control other than by the mouse (its
// click signal) is dropped, and so is one queued before its control or
// window was disabled.
bool IsDelivered(const Event& event) {
  int window = event.number;
  if (event.kind == EventKind::kControl) {
    const gtk::ControlRecord* control = gtk::FindControl(event.number);
    if (control == nullptr) return true;
    if (!gtk_widget_get_sensitive(control->outer)) return false;
    window = control->window;
  } else if (event.kind != EventKind::kClose) {
    return true;
  }
  const gtk::WindowRecord* record = gtk::FindWindow(window);
  return record == nullptr || record->enabled;
}

// A change is on screen once the window's frame clock has painted; this
// bounds the wait when nothing gets painted (the window is covered, say).
constexpr guint kPaintWaitMilliseconds = 100;

}  // namespace

namespace gtk {

bool HaveDisplay() { return gHaveDisplay; }

WindowRecord* FindWindow(int window) {
  auto found = gWindows.find(window);
  return found == gWindows.end() ? nullptr : &found->second;
}

std::map<int, WindowRecord>& Windows() { return gWindows; }

ControlRecord* FindControl(int control) {
  auto found = gControls.find(control);
  return found == gControls.end() ? nullptr : &found->second;
}

std::map<int, ControlRecord>& Controls() { return gControls; }

void QueueEvent(Event event) { gEvents.push_back(event); }

void RemoveControl(int control) {
  ControlRecord* record = FindControl(control);
  if (record == nullptr) return;
  GtkWidget* outer = record->outer;
  if (record->picture) g_object_unref(record->picture);
  gControls.erase(control);
  if (outer) gtk_widget_destroy(outer);
}

namespace {

gboolean NoteTimeUp(gpointer timeUp) {
  *static_cast<bool*>(timeUp) = true;
  return G_SOURCE_REMOVE;
}

void NotePainted(GdkFrameClock*, gpointer painted) {
  *static_cast<bool*>(painted) = true;
}

}  // namespace

void RunMainLoopUntil(const bool& done, guint milliseconds) {
  InputHeld untilTheProgramWaits;
  bool timeUp = false;
  guint timer = g_timeout_add(milliseconds, NoteTimeUp, &timeUp);
  while (!done && !timeUp) g_main_context_iteration(nullptr, TRUE);
  if (!timeUp) g_source_remove(timer);
}

void ShowChangeNow(GtkWidget* widget) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_get_mapped(toplevel)) return;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(toplevel);
  if (clock == nullptr) return;
  gtk_widget_queue_draw(widget);
  bool painted = false;
  gulong handler =
      g_signal_connect(clock, "after-paint", G_CALLBACK(NotePainted), &painted);
  RunMainLoopUntil(painted, kPaintWaitMilliseconds);
  g_signal_handler_disconnect(clock, handler);
  gdk_display_flush(gtk_widget_get_display(toplevel));
}

}  // namespace gtk

namespace {

// The program draws with cairo alone, but GDK probes OpenGL by default: soon
// after the first window shows it loads the system's GL driver (with Mesa's
// software one, all of LLVM), tripling the program's memory. GDK reads its
// switch from the environment as it starts; it is set for that moment only,
// before any thread could read the environment, so programs the checker
// starts later see the environment as it was. A switch the user set is left
// as it is.
void StartGdkWithoutOpenGl() {
  constexpr char kSwitch[] = "GDK_GL";
  const bool userSet = g_getenv(kSwitch) != nullptr;
  if (!userSet) g_setenv(kSwitch, "disable", TRUE);
  int noArguments = 0;
  char** none = nullptr;
  gdk_parse_args(&noArguments, &none);
  if (!userSet) g_unsetenv(kSwitch);
}

// Whether libdbus finds a session bus without starting one: an address in
// the environment, or the user's bus socket in the runtime folder.
bool SessionBusFound() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return false;
  gchar* socket = g_build_filename(runtime, "bus", nullptr);
  struct stat status {};
  const bool found = stat(socket, &status) == 0 && S_ISSOCK(status.st_mode);
  g_free(socket);
  return found;
}

}  // namespace

void StartToolkit() {
  // X11 first, also under Wayland (through XWayland): only there can a
  // program place its windows and keep them above others.
  gdk_set_allowed_backends("x11,*");
  StartGdkWithoutOpenGl();
  // Pango reads the font configuration (fontconfig's files and caches) on a
  // thread of its own once its font map exists: made first, it does that
  // while GTK opens the display, instead of holding up the first font. Not
  // so without a session bus: GTK's accessibility bridge then has libdbus
  // start one by forking the program, and a child forked beside a running
  // thread can hang before it executes anything (in an allocator's lock
  // that thread held).
  const bool earlyFonts = SessionBusFound();
  if (earlyFonts) pango_cairo_font_map_get_default();
  // Without a display the program still runs (a silent check needs no
  // window); a window it asks for is reported as impossible instead.
  gHaveDisplay = gtk_init_check(nullptr, nullptr);
  if (!gHaveDisplay) return;
  gtk::InstallToolkitStyle();
  gtk::SetProgramIcon();
  gtk::StartInputQueue();
}

void EndToolkit() {
  while (!gWindows.empty()) CloseWindow(gWindows.begin()->first);
  gEvents.clear();
  if (!gHaveDisplay) return;
  gtk::EndInputQueue();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

namespace {

gboolean MarkPassed(gpointer passed) {
  *static_cast<bool*>(passed) = true;
  return G_SOURCE_REMOVE;
}

// The next delivered event into event; false when *passed turns true first
// (never, without a timer that sets it).
bool NextEvent(const bool& passed, Event& event) {
  gtk::ShowNewWindows();
  for (;;) {
    while (gEvents.empty()) {
      // Nothing could ever arrive: end the program's loop as a close would.
      if (!gHaveDisplay || gWindows.empty()) {
        event = {EventKind::kClose, 0};
        return true;
      }
      if (passed) return false;
      if (!gtk::DeliverWaitingInput()) g_main_context_iteration(nullptr, TRUE);
    }
    event = gEvents.front();
    gEvents.pop_front();
    if (IsDelivered(event)) return true;
  }
}

}  // namespace

Event WaitForEvent() {
  const bool never = false;
  Event event{};
  NextEvent(never, event);
  return event;
}

bool WaitForEventWithin(int milliseconds, Event& event) {
  bool passed = false;
  const guint timer =
      g_timeout_add(static_cast<guint>(milliseconds), MarkPassed, &passed);
  const bool got = NextEvent(passed, event);
  if (!passed) g_source_remove(timer);
  return got;
}

}  // namespace platform
