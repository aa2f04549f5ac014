// The main window: its layout and its event loop.
#pragma once

// Opens the main window with every control of its layout, in the state it
// opens in; nothing is shown before the next event wait.
void OpenMainWindow();

// Opens the main window, shows the result at once in silent mode, and runs
// the event loop until the user ends the program. The window stays open.
void RunMainWindow();
