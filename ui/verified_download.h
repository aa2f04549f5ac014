// The Download button for a signed, pinned installer: the download followed
// in the main window, which keeps answering, and the verified file handed to
// the system.
#pragma once

struct InstallerPin;

// Downloads and verifies the installer pin names. True when the program is
// to end: the verified file was handed to the system, or the user closed the
// window meanwhile (nothing of the download is then left). False after a
// failure, shown in the window with the Download button enabled again.
bool RunVerifiedDownload(const InstallerPin& pin);
