// The program's texts are bytes; GTK shows UTF-8.
#pragma once

#include <string>

namespace platform::gtk {

// Whether the widget that shows a text breaks it into lines at a line feed.
enum class Lines { kOne, kSeveral };

// Valid UTF-8 as it is; any other text read as Windows-1252, byte by byte.
// Then every character that would change how the rest reads without showing
// itself is dropped: bidirectional controls (a right-to-left override makes
// "invoice_<RLO>fdp.exe" look like "invoice_exe.pdf"), zero-width characters,
// and C0 and C1 controls. A tab shows as a gap and stays; a line feed stays
// where the widget shows several lines.
std::string DisplayText(const std::string& bytes, Lines lines);

}  // namespace platform::gtk
