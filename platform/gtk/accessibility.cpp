#include "platform/gtk/accessibility.h"

#include "platform/gtk/display_text.h"

namespace platform::gtk {
namespace {

// As GTK's own widgets of the same kind are described: a label as a label,
// a captioned or plain frame as a panel (GtkFrame's role), a picture as an
// image.
AtkRole PaintedRole(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPicture:
      return ATK_ROLE_IMAGE;
    case ControlKind::kFrame:
    case ControlKind::kGroupBox:
      return ATK_ROLE_PANEL;
    default:
      return ATK_ROLE_LABEL;
  }
}

}  // namespace

void DescribePaintedControl(const ControlRecord& record) {
  AtkObject* accessible = gtk_widget_get_accessible(record.inner);
  atk_object_set_role(accessible, PaintedRole(record.kind));
  // A group box shows one line of its caption, a label every line.
  Lines lines =
      record.kind == ControlKind::kGroupBox ? Lines::kOne : Lines::kSeveral;
  atk_object_set_name(accessible, DisplayText(record.text, lines).c_str());
}

}  // namespace platform::gtk
