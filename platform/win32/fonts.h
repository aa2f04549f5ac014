// The Win32 handles behind the fonts of the seam, one per display DPI.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32_api.h"

namespace platform::win32 {

// The font's handle for a display of dpi, made on first use and kept with
// the font; for nullptr, the default control font (the default GUI font).
HFONT NativeFont(Font* font, UINT dpi);

// Releases the default control font's handles made for other DPIs.
void ReleaseDefaultFontHandles();

}  // namespace platform::win32
