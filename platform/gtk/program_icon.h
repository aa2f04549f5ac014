// The program's icon on every window it opens.
#pragma once

namespace platform::gtk {

// Gives every window from now on the icon of the Windows program, each size
// its ICO file holds, so that the window manager takes the size it shows
// instead of scaling one.
void SetProgramIcon();

}  // namespace platform::gtk
