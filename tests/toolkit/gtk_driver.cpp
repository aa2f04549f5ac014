// The contract's driver for GTK on a display: a button gets its click signal,
// a picture a mouse press, a window a close request as from its close box.
#include <gtk/gtk.h>

#include <cmath>

#include "platform/gtk/toolkit_state.h"
#include "tests/toolkit/toolkit_driver.h"

namespace toolkit_driver {

// GTK starts once a process, as in the program: each test ends by closing
// every window (End), which leaves it as it was started.
bool Start() {
  static const bool started = (platform::StartToolkit(), true);
  return started && platform::gtk::HaveDisplay();
}

void End() { platform::EndToolkit(); }

void Click(int control) {
  const platform::gtk::ControlRecord* record =
      platform::gtk::FindControl(control);
  if (record == nullptr) return;
  if (record->kind == platform::ControlKind::kButton) {
    gtk_button_clicked(GTK_BUTTON(record->inner));
  } else if (record->kind == platform::ControlKind::kPicture) {
    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.button = 1;
    gboolean handled = FALSE;
    g_signal_emit_by_name(record->outer, "button-press-event", press, &handled);
    gdk_event_free(press);
  }
}

// gtk_window_close ignores a window not yet realized, and a new window is
// realized only when the next wait shows it: realize it first, as a close box
// needs a window on screen anyway.
void RequestClose(int window) {
  const platform::gtk::WindowRecord* record = platform::gtk::FindWindow(window);
  if (record == nullptr) return;
  gtk_widget_realize(record->window);
  gtk_window_close(GTK_WINDOW(record->window));
}

bool ControlExists(int control) {
  return platform::gtk::FindControl(control) != nullptr;
}

int ProgressValue(int control) {
  const platform::gtk::ControlRecord* record =
      platform::gtk::FindControl(control);
  if (record == nullptr) return -1;
  return static_cast<int>(std::lround(
      gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(record->inner)) *
      platform::kProgressMaximum));
}

std::optional<std::string> ShownText(int control) {
  const platform::gtk::ControlRecord* record =
      platform::gtk::FindControl(control);
  if (record == nullptr) return std::nullopt;
  switch (record->kind) {
    case platform::ControlKind::kButton:
      return gtk_label_get_text(
          GTK_LABEL(gtk_bin_get_child(GTK_BIN(record->inner))));
    case platform::ControlKind::kTextBox: {
      GtkTextBuffer* buffer =
          gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->inner));
      GtkTextIter start, end;
      gtk_text_buffer_get_bounds(buffer, &start, &end);
      gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
      std::string shown = text;
      g_free(text);
      return shown;
    }
    default:
      return atk_object_get_name(gtk_widget_get_accessible(record->inner));
  }
}

}  // namespace toolkit_driver
