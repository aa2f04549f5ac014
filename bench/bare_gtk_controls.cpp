// The least a GTK 3 program does to put on screen a window holding what the
// main window shows as it opens: a picture, two labels, three frames, a
// progress bar, a two-line text box and three buttons, in the same places,
// texts and fonts. The start-up bench's second yardstick: what the toolkit
// itself takes for that window, with none of the checker's own work.
#include <gtk/gtk.h>

#include "bench/bare_window_size.h"

namespace {

constexpr char kStyle[] = R"css(
* { font: 11px Arial; }
#title { font: bold 16px Arial; color: rgb(0,102,204); background: black; }
#version { font: bold 9px Arial; color: white; background: black; }
button { padding: 0 2px; min-height: 0; min-width: 0; }
progressbar trough, progressbar progress { min-height: 13px; }
)css";

void Put(GtkWidget* area, GtkWidget* widget, int x, int y, int width,
         int height) {
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_put(GTK_FIXED(area), widget, x, y);
}

GtkWidget* NewBanner() {
  GdkPixbuf* picture =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kBareClientWidth, 50);
  gdk_pixbuf_fill(picture, 0x2060a0ff);
  GtkWidget* image = gtk_image_new_from_pixbuf(picture);
  g_object_unref(picture);
  return image;
}

GtkWidget* NewLabel(const char* name, const char* text) {
  GtkWidget* label = gtk_label_new(text);
  gtk_widget_set_name(label, name);
  return label;
}

GtkWidget* NewTextBox(const char* text) {
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller),
                                      GTK_SHADOW_IN);
  gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller),
                                            FALSE);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_justification(GTK_TEXT_VIEW(view), GTK_JUSTIFY_CENTER);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text,
                           -1);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  return scroller;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkCssProvider* style = gtk_css_provider_new();
  gtk_css_provider_load_from_data(style, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(
      gdk_screen_get_default(), GTK_STYLE_PROVIDER(style),
      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* area = gtk_fixed_new();
  gtk_widget_set_size_request(area, kBareClientWidth, kBareClientHeight);
  gtk_container_add(GTK_CONTAINER(window), area);
  Put(area, NewBanner(), 0, 0, 300, 50);
  Put(area, NewLabel("title", "Quorvel Demo"), 0, 51, 300, 25);
  Put(area, NewLabel("version", "v.1.00"), 268, 53, 28, 18);
  Put(area, gtk_frame_new(nullptr), 5, 81, 290, 145);
  Put(area, gtk_frame_new("Status:"), 10, 91, 280, 40);
  Put(area, gtk_progress_bar_new(), 15, 106, 270, 15);
  Put(area, gtk_frame_new("Information"), 10, 136, 280, 82);
  Put(area,
      NewTextBox("Click Check now to find out whether\n"
                 "a newer version is available."),
      15, 151, 270, 60);
  Put(area, gtk_button_new_with_label("Check now"), 20, 231, 110, 25);
  Put(area, gtk_button_new_with_label("Close"), 170, 231, 110, 25);
  Put(area, gtk_button_new_with_label("?"), 285, 0, 15, 15);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
