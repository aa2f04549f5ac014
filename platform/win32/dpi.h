// Scaling from the design's pixels to the display's. The program lays its
// windows out in pixels of a 96-DPI display; the backend declares itself
// per-monitor DPI aware and scales every rectangle, font height and picture
// by the DPI of the monitor a window is on, so that text and edges are drawn
// at the display's own resolution instead of being stretched by the system.
#pragma once

#include "platform/win32/win32_api.h"

namespace platform::win32 {

// The DPI the design's pixels are pixels of.
inline constexpr UINT kDesignDpi = 96;

// design pixels × dpi ÷ 96, rounded to the nearest pixel, halves away from
// zero (MulDiv's rounding). The one rounding rule of every scaled size.
int ToDisplayPixels(int designPixels, UINT dpi);
// The reverse, by the same rule.
int ToDesignPixels(int displayPixels, UINT dpi);

// A design rectangle on a display: its edges are scaled, not its size, so
// that controls that meet in the design still meet at any scale.
RECT ToDisplayRect(int x, int y, int width, int height, UINT dpi);

// The DPI of the system: the primary display's when the user signed in, the
// DPI of screen coordinates and of the system's own stock fonts.
UINT SystemDpi();

// The DPI of the monitor a window is on (the system's before Windows 10
// 1607, where a window cannot know its own).
UINT WindowDpi(HWND handle);

// The whole window's size for a client size in display pixels, framed as the
// system frames a window of these styles at dpi.
SIZE OuterSize(DWORD style, DWORD extendedStyle, int clientWidth,
               int clientHeight, UINT dpi);

}  // namespace platform::win32
