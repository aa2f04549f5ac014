// What assistive technology (ATK, seen over AT-SPI by screen readers) learns
// of the controls the toolkit paints itself: a role, and the text shown as
// the name. GTK describes the controls it draws (buttons, text boxes, the
// progress bar) on its own.
#pragma once

#include "platform/gtk/toolkit_state.h"

namespace platform::gtk {

// Gives a painted control its role and its shown text as name; called
// again whenever the text changes.
void DescribePaintedControl(const ControlRecord& record);

}  // namespace platform::gtk
