// What the toolkit contract needs beyond the seam, written once per toolkit:
// starting it for one test, input made as the toolkit's own input would
// arrive, and the state the seam has no call to read back.
#pragma once

#include <optional>
#include <string>

namespace toolkit_driver {

// Starts the toolkit afresh for one test; false when it cannot run here
// (GTK without a display).
bool Start();
void End();

// A click on a button or picture, made the way a click outside the program
// would reach it: a button's click signal or message, a mouse press on a
// picture, a script line in the in-memory toolkit. Whether the toolkit lets
// it through is what the tests look at.
void Click(int control);
// A close request of the window, as its close box makes one.
void RequestClose(int window);

bool ControlExists(int control);
int ProgressValue(int control);
// The text a control shows, as UTF-8 from the native widget (Win32: the
// window's wide text; GTK: the label, the text buffer, or the accessible
// name of a painted control); nothing from a toolkit that shows nothing.
std::optional<std::string> ShownText(int control);

}  // namespace toolkit_driver
