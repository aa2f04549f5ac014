// The program's texts are bytes; GTK shows UTF-8.
#pragma once

#include <string>

#include "platform/visible_text.h"

namespace platform::gtk {

using platform::Lines;

// Valid UTF-8 as it is; any other text read as Windows-1252, byte by byte.
// Then every character that is not shown (visible_text.h) is dropped.
std::string DisplayText(const std::string& bytes, Lines lines);

}  // namespace platform::gtk
