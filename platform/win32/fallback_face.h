// A face for the text of a control that does not fall back on other fonts
// by itself. GDI's controls draw a character their font lacks from the
// fonts the system links to it; the rich edit box binds fonts to scripts
// itself on Windows, but not under Wine, where it draws a box instead.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

namespace platform::win32 {

// The face of font itself when it has a glyph for every character of text
// (line breaks and other controls aside); else the first installed face that
// has them all; else font's own face.
std::wstring FaceForText(HFONT font, const std::wstring& text);

}  // namespace platform::win32
