// The controls GTK does not draw, painted with cairo:
//   Colour .. BorderColour            the theme's colours, with fallbacks
//   FillRectangle, PaintSunkenEdge    shapes
//   PaintPicture, PaintLabel,
//   PaintFrame, PaintGroupBox         one kind of control each
//   Paint, NewPaintedControl          the draw handler and its widget
#include "platform/gtk/control_painting.h"

#include "platform/gtk/display_text.h"
#include "platform/gtk/fonts.h"
#include "platform/gtk/toolkit_state.h"

namespace platform::gtk {
namespace {

constexpr int kCaptionPadding = 2;  // clear space either side of the caption

// Components are in cairo's 0 to 1 range, alpha included, unlike Rgb, whose channels are divided
// by 255 below.
struct Colour {
  double red, green, blue, alpha;
};

void SetColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue,
                        colour.alpha);
}

// An Rgb channel of 0 to 255 becomes 0 to 1: 128 gives about 0.502. The colour set is opaque.
void SetColour(cairo_t* cr, Rgb colour) {
  cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0,
                       colour.blue / 255.0);
}

// A colour the widget's current theme defines under name, or fallback when the theme defines none.
Colour ThemeColour(GtkWidget* widget, const char* name, Colour fallback) {
  GdkRGBA rgba;
  if (gtk_style_context_lookup_color(gtk_widget_get_style_context(widget), name,
                                     &rgba)) {
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
  }
  return fallback;
}

// The theme's text colour for the widget's present state, so an insensitive control gets the
// theme's dimmed text.
Colour TextColour(GtkWidget* widget) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  GdkRGBA rgba;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &rgba);
  return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

Colour BorderColour(GtkWidget* widget) {
  return ThemeColour(widget, "borders", {0.80, 0.78, 0.76, 1.0});
}

void FillRectangle(cairo_t* cr, int x, int y, int width, int height) {
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

// Two pixels: an outer line in the theme's border colour all round, and an
// inner line shaded on the top and left and lit on the bottom and right.
void PaintSunkenEdge(GtkWidget* widget, cairo_t* cr, int width, int height) {
  // A control too narrow or too short to hold an edge on both sides gets no edge at all.
  if (width < 2 * kSunkenEdge || height < 2 * kSunkenEdge) return;
  SetColour(cr, BorderColour(widget));
  cairo_set_line_width(cr, 1);
  // The half-pixel offsets put the one-pixel stroke on the outermost pixel row and column, instead
  // of half on each of two.
  cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
  cairo_stroke(cr);
  SetColour(cr, Colour{0, 0, 0, 0.18});
  // The inset lines span their rows and columns exactly. At width 10 and height 6, the shade
  // covers x 1 to 8 on row 1 and rows 2 to 4 on column 1. The light line covers x 2 to 8 on row 4
  // and rows 2 to 3 on column 8.
  FillRectangle(cr, 1, 1, width - 2, 1);
  FillRectangle(cr, 1, 2, 1, height - 3);
  SetColour(cr, Colour{1, 1, 1, 0.45});
  FillRectangle(cr, 2, height - 2, width - 3, 1);
  FillRectangle(cr, width - 2, 2, 1, height - 4);
}

void PaintPicture(const ControlRecord& record, cairo_t* cr) {
  // With no picture set, nothing is drawn and the parent shows through.
  if (record.picture == nullptr) return;
  gdk_cairo_set_source_pixbuf(cr, record.picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  cairo_paint(cr);
}

void PaintLabel(GtkWidget* widget, const ControlRecord& record, cairo_t* cr,
                int width, int height) {
  // The fill covers the whole allocation, behind the edge as well.
  if (record.fillColour) {
    SetColour(cr, *record.fillColour);
    cairo_paint(cr);
  }
  // Text is inset by the edge width only when a sunken border is drawn.
  int edge = record.sunkenBorder ? kSunkenEdge : 0;
  if (record.sunkenBorder) PaintSunkenEdge(widget, cr, width, height);
  int innerWidth = width - 2 * edge;
  int innerHeight = height - 2 * edge;
  if (innerWidth <= 0 || innerHeight <= 0) return;
  PangoLayout* layout = NewTextLayout(
      widget, record.font, DisplayText(record.text, Lines::kSeveral));
  // The wrap width is in Pango units. A word wider than the line breaks between characters. Every
  // line is centred.
  pango_layout_set_width(layout, innerWidth * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  // Clipping stops text that wraps past the inner height from painting over the edge.
  cairo_rectangle(cr, edge, edge, innerWidth, innerHeight);
  cairo_clip(cr);
  if (record.textColour) {
    SetColour(cr, *record.textColour);
  } else {
    SetColour(cr, TextColour(widget));
  }
  // Text starts at the inner top-left corner; it is centred across but not down.
  cairo_move_to(cr, edge, edge);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void PaintFrame(GtkWidget* widget, cairo_t* cr, int width, int height) {
  PaintSunkenEdge(widget, cr, width, height);
}

// A thin line round the box, broken at the top left by the caption; the
// caption is cut off where the box ends.
void PaintGroupBox(GtkWidget* widget, const ControlRecord& record, cairo_t* cr,
                   int width, int height) {
  PangoLayout* layout =
      NewTextLayout(widget, record.font, DisplayText(record.text, Lines::kOne));
  // Keeps the caption on one line even if the text holds a paragraph break.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  int captionWidth = 0, captionHeight = 0;
  pango_layout_get_pixel_size(layout, &captionWidth, &captionHeight);
  int room = width - 2 * kCaptionIndent;
  // A caption wider than the room between the two indents is cut to that room. No room at all
  // gives 0.
  if (captionWidth > room) captionWidth = room > 0 ? room : 0;
  // Integer halving plus 0.5 puts the line on a pixel centre through the caption's middle. A
  // caption 17 high gives 8 + 0.5 = 8.5, that is pixel row 8.
  double lineY = captionHeight / 2 + 0.5;
  double gapStart = kCaptionIndent - kCaptionPadding;
  double gapEnd = kCaptionIndent + captionWidth + kCaptionPadding;
  // With no caption shown, the gap closes, so the top line runs unbroken.
  if (captionWidth == 0) gapStart = gapEnd = kCaptionIndent;

  SetColour(cr, BorderColour(widget));
  cairo_set_line_width(cr, 1);
  // The outline is one open path from the gap's left end round the left, bottom and right sides
  // back to its right end, so only the gap stays unstroked.
  cairo_move_to(cr, gapStart, lineY);
  cairo_line_to(cr, 0.5, lineY);
  cairo_line_to(cr, 0.5, height - 0.5);
  cairo_line_to(cr, width - 0.5, height - 0.5);
  cairo_line_to(cr, width - 0.5, lineY);
  cairo_line_to(cr, gapEnd, lineY);
  cairo_stroke(cr);

  // The clip to the caption's cut width is what cuts its text off where the room ends.
  cairo_rectangle(cr, kCaptionIndent, 0, captionWidth, captionHeight);
  cairo_clip(cr);
  if (record.textColour) {
    SetColour(cr, *record.textColour);
  } else {
    SetColour(cr, TextColour(widget));
  }
  cairo_move_to(cr, kCaptionIndent, 0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

gboolean Paint(GtkWidget* widget, cairo_t* cr, gpointer controlNumber) {
  // The record is looked up afresh at every draw, so a changed text or colour shows at the next
  // redraw. A number with no record draws nothing.
  const ControlRecord* record = FindControl(GPOINTER_TO_INT(controlNumber));
  if (record == nullptr) return FALSE;
  int width = gtk_widget_get_allocated_width(widget);
  int height = gtk_widget_get_allocated_height(widget);
  switch (record->kind) {
    case ControlKind::kPicture:
      PaintPicture(*record, cr);
      break;
    case ControlKind::kLabel:
      PaintLabel(widget, *record, cr, width, height);
      break;
    case ControlKind::kFrame:
      PaintFrame(widget, cr, width, height);
      break;
    case ControlKind::kGroupBox:
      PaintGroupBox(widget, *record, cr, width, height);
      break;
    default:
      break;
  }
  // Returning FALSE lets any further draw handlers run.
  return FALSE;
}

}  // namespace

GtkWidget* NewPaintedControl(int control) {
  GtkWidget* widget = gtk_drawing_area_new();
  // Without a window of its own, the control draws into its parent's window, so unpainted parts
  // show the parent beneath.
  gtk_widget_set_has_window(widget, FALSE);
  // The control's number travels as the handler's data; Paint turns it back into its record.
  g_signal_connect(widget, "draw", G_CALLBACK(Paint), GINT_TO_POINTER(control));
  return widget;
}

}  // namespace platform::gtk
