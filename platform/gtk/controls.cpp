// The controls of the seam, one GTK widget (or two) each.
//   ReportControlEvent .. NewTextBox  the widgets and their signals
//   BuildWidgets, ShowText,
//   ChangeStyle                       a control's widgets, text and style
//   CreateControl .. SetControlPicture  the seam's control calls
#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/gtk/accessibility.h"
#include "platform/gtk/client_area.h"
#include "platform/gtk/control_painting.h"
#include "platform/gtk/control_style.h"
#include "platform/gtk/display_text.h"
#include "platform/gtk/toolkit_state.h"

namespace platform {
namespace {

using gtk::ControlRecord;

// Queues a control event that carries this control's number.
void ReportControlEvent(int control) {
  gtk::QueueEvent({EventKind::kControl, control});
}

// The control number comes through the signal's user data, packed as a pointer by GINT_TO_POINTER
// in NewButton.
void ButtonClicked(GtkButton*, gpointer control) {
  ReportControlEvent(GPOINTER_TO_INT(control));
}

// Every press is a click of its own: a double click is two clicks, and the
// toolkit's extra double-press event is not one more.
gboolean PicturePressed(GtkWidget*, GdkEventButton* press, gpointer control) {
  if (press->type == GDK_BUTTON_PRESS) {
    ReportControlEvent(GPOINTER_TO_INT(control));
  }
  // Returning TRUE ends the press here, so no other handler of the signal runs.
  return TRUE;
}

// An event box without a visible window takes presses but draws nothing of its own, so the painted
// control inside it shows. BuildWidgets takes that painted control back as the record's inner
// widget.
GtkWidget* NewPicture(int control) {
  GtkWidget* box = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
  // Without this mask the box would not receive the presses that PicturePressed reports.
  gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(box), gtk::NewPaintedControl(control));
  g_signal_connect(box, "button-press-event", G_CALLBACK(PicturePressed),
                   GINT_TO_POINTER(control));
  return box;
}

// The caption label must stay the button's only child, because ShowText finds it through
// gtk_bin_get_child to change its text.
GtkWidget* NewButton(int control, const std::string& text) {
  GtkWidget* caption =
      gtk_label_new(gtk::DisplayText(text, gtk::Lines::kOne).c_str());
  // A caption wider than its button ends in an ellipsis rather than mid-letter.
  gtk_label_set_ellipsize(GTK_LABEL(caption), PANGO_ELLIPSIZE_END);
  GtkWidget* button = gtk_button_new();
  gtk_container_add(GTK_CONTAINER(button), caption);
  g_signal_connect(button, "clicked", G_CALLBACK(ButtonClicked),
                   GINT_TO_POINTER(control));
  return button;
}

// Returns the scrolled window to place, and writes the text view through view. The view is
// read-only, has no cursor, does not wrap, and centres its lines.
GtkWidget* NewTextBox(int control, GtkWidget** view) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller),
                                 GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller),
                                      GTK_SHADOW_IN);
  // Without overlay scrolling, the scrollbars take room of their own instead of floating over the
  // text.
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller),
                                            FALSE);
  *view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(*view), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(*view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(*view), GTK_WRAP_NONE);
  gtk_text_view_set_justification(GTK_TEXT_VIEW(*view), GTK_JUSTIFY_CENTER);
  gtk_container_add(GTK_CONTAINER(scroller), *view);
  // The view is marked with the control just as the outer scroller is marked in BuildWidgets.
  gtk::MarkControlWidget(*view, control);
  return scroller;
}

// The widgets of a control: outer is placed, inner shows the content.
void BuildWidgets(int control, ControlRecord& record) {
  // Outer is what PutControl places and what redraws and sensitivity act on. Inner is what
  // ShowText, SetProgressValue and the picture code address. For a button or progress bar they are
  // the same widget.
  switch (record.kind) {
    case ControlKind::kPicture:
      record.outer = NewPicture(control);
      record.inner = gtk_bin_get_child(GTK_BIN(record.outer));
      break;
    case ControlKind::kButton:
      record.outer = record.inner = NewButton(control, record.text);
      break;
    case ControlKind::kTextBox:
      record.outer = NewTextBox(control, &record.inner);
      break;
    case ControlKind::kProgress:
      record.outer = record.inner = gtk_progress_bar_new();
      break;
    case ControlKind::kLabel:
    case ControlKind::kFrame:
    case ControlKind::kGroupBox:
      record.outer = record.inner = gtk::NewPaintedControl(control);
      break;
  }
  gtk::MarkControlWidget(record.outer, control);
}

// These kinds are GTK widgets. The rest are painted from their record, so a style change only
// needs a redraw for them.
bool DrawnByToolkit(ControlKind kind) {
  return kind == ControlKind::kButton || kind == ControlKind::kTextBox ||
         kind == ControlKind::kProgress;
}

void ShowText(ControlRecord& record) {
  // A button's caption is one line; the text box is the change log.
  std::string shown = gtk::DisplayText(
      record.text, record.kind == ControlKind::kTextBox ? gtk::Lines::kSeveral
                                                        : gtk::Lines::kOne);
  switch (record.kind) {
    case ControlKind::kButton:
      gtk_label_set_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(record.inner))),
                         shown.c_str());
      break;
    case ControlKind::kTextBox: {
      // A line feed that ends the text ends its last line. The view would
      // start an empty line after it, which shows nothing but takes a
      // line's height and can make the box scroll.
      std::string_view lines = shown;
      // Only one line feed is dropped, so "a\nb\n" shows as "a\nb", while "a\n\n" still keeps one
      // empty line.
      if (lines.ends_with('\n')) lines.remove_suffix(1);
      // The length is passed explicitly, so the view ends where the shortened string_view ends and
      // not at the original string's terminator.
      gtk_text_buffer_set_text(
          gtk_text_view_get_buffer(GTK_TEXT_VIEW(record.inner)), lines.data(),
          static_cast<gint>(lines.size()));
      break;
    }
    case ControlKind::kProgress:
      break;  // shows no text
    // Labels, frames, group boxes and pictures are painted from the record: it is described again,
    // then the whole control is redrawn.
    default:
      gtk::DescribePaintedControl(record);
      gtk_widget_queue_draw(record.outer);
      break;
  }
}

// Changes a control's font or colours and shows it in its new style.
template <typename Change>
void ChangeStyle(int control, Change change) {
  // A style change for an unknown control is ignored.
  ControlRecord* record = gtk::FindControl(control);
  if (record == nullptr) return;
  change(*record);
  // Widgets that GTK draws take their font and colours through RestyleControls. Painted ones read
  // them from the record when they are redrawn.
  if (DrawnByToolkit(record->kind)) {
    gtk::RestyleControls();
  } else {
    gtk_widget_queue_draw(record->outer);
  }
}

// kKeep keeps the current value; any other value is floored at zero. For example, x = -5 gives 0,
// and width = kKeep with a current width of 120 gives 120.
int CurrentOrNew(int value, int current) {
  return value == kKeep ? current : std::max(value, 0);
}

}  // namespace

void CreateControl(int window, int control, ControlKind kind, int x, int y,
                   int width, int height, const std::string& text,
                   bool sunkenBorder) {
  gtk::WindowRecord* owner = gtk::FindWindow(window);
  // Without its window, no control is created and no record is made.
  if (owner == nullptr) return;
  // Any earlier control with this number is removed before its record is filled again, so creating
  // a control under a number already in use replaces that control.
  gtk::RemoveControl(control);
  ControlRecord& record = gtk::Controls()[control];
  record.window = window;
  record.kind = kind;
  record.text = text;
  record.sunkenBorder = sunkenBorder;
  // The order matters: ShowText needs the widgets BuildWidgets makes, and show_all shows the outer
  // widget together with its children once placed.
  BuildWidgets(control, record);
  ShowText(record);
  gtk::PutControl(owner->clientArea, record.outer, x, y, std::max(width, 0),
                  std::max(height, 0));
  gtk_widget_show_all(record.outer);
}

void SetControlText(int control, const std::string& text) {
  ControlRecord* record = gtk::FindControl(control);
  if (record == nullptr) return;
  record->text = text;
  ShowText(*record);
  // Text and enabling go through ShowChangeNow, whereas style changes only queue a redraw.
  gtk::ShowChangeNow(record->outer);
}

std::string ControlText(int control) {
  const ControlRecord* record = gtk::FindControl(control);
  // An unknown control gives an empty string, the same as a control whose text is empty.
  return record == nullptr ? std::string() : record->text;
}

void SetControlFont(int control, Font* font) {
  ChangeStyle(control, [font](ControlRecord& record) { record.font = font; });
}

void SetControlTextColour(int control, Rgb colour) {
  ChangeStyle(control,
              [colour](ControlRecord& record) { record.textColour = colour; });
}

void SetControlFillColour(int control, Rgb colour) {
  ChangeStyle(control,
              [colour](ControlRecord& record) { record.fillColour = colour; });
}

void EnableControl(int control, bool enabled) {
  ControlRecord* record = gtk::FindControl(control);
  if (record == nullptr) return;
  gtk_widget_set_sensitive(record->outer, enabled);
  gtk::ShowChangeNow(record->outer);
}

void SetProgressValue(int control, int value) {
  ControlRecord* record = gtk::FindControl(control);
  // Only progress bars take a value; any other kind of control is left unchanged.
  if (record == nullptr || record->kind != ControlKind::kProgress) return;
  // The clamped value is mapped onto 0.0 to 1.0: kProgressMinimum gives 0.0, kProgressMaximum
  // gives 1.0, and anything above the maximum also gives 1.0.
  value = std::clamp(value, kProgressMinimum, kProgressMaximum);
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(record->inner),
                                static_cast<double>(value - kProgressMinimum) /
                                    (kProgressMaximum - kProgressMinimum));
  gtk::ShowChangeNow(record->outer);
}

void MoveControl(int control, int x, int y, int width, int height) {
  ControlRecord* record = gtk::FindControl(control);
  if (record == nullptr) return;
  // The current position is read from the child properties of the parent area, and the size from
  // the size request, so that any field passed as kKeep stays as it is.
  GtkWidget* area = gtk_widget_get_parent(record->outer);
  int oldX = 0, oldY = 0, oldWidth = 0, oldHeight = 0;
  gtk_container_child_get(GTK_CONTAINER(area), record->outer, "x", &oldX, "y",
                          &oldY, nullptr);
  gtk_widget_get_size_request(record->outer, &oldWidth, &oldHeight);
  gtk::PutControl(area, record->outer, CurrentOrNew(x, oldX),
                  CurrentOrNew(y, oldY), CurrentOrNew(width, oldWidth),
                  CurrentOrNew(height, oldHeight));
}

void SetControlPicture(int control, const RgbaImage& image) {
  ControlRecord* record = gtk::FindControl(control);
  if (record == nullptr) return;
  // The old picture is released first. It stays null unless the new image is whole.
  if (record->picture) g_object_unref(record->picture);
  record->picture = nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  // An image is whole when width and height are positive and it has exactly width × 4 × height
  // bytes; a 2 × 3 image needs 24 bytes.
  bool whole = image.width > 0 && image.height > 0 &&
               image.pixels.size() == rowBytes * image.height;
  if (whole) {
    record->picture =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height);
  }
  if (record->picture) {
    guchar* pixels = gdk_pixbuf_get_pixels(record->picture);
    int stride = gdk_pixbuf_get_rowstride(record->picture);
    // Rows are copied one at a time because the pixbuf's rowstride may be wider than width × 4.
    for (int row = 0; row < image.height; ++row) {
      std::memcpy(pixels + static_cast<std::size_t>(row) * stride,
                  image.pixels.data() + row * rowBytes, rowBytes);
    }
  }
  // The control is redrawn even when no picture was made, so that it stops showing the old one.
  gtk_widget_queue_draw(record->outer);
}

}  // namespace platform
