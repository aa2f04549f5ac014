// Texts handed to the wide (W) calls of Win32 by the one rule of
// platform/shown_encoding.h: UTF-8 converted as UTF-8, any other text from
// the ANSI code page, exactly as the ANSI (A) calls would convert it; then
// every character that is not shown is dropped (platform/visible_text.h).
#pragma once

#include <string>

#include "platform/visible_text.h"
#include "platform/win32/win32_api.h"

namespace platform::win32 {

std::wstring ShownText(const std::string& bytes, Lines lines);

// Sets a window's text as shown, and its reading order: a text whose first
// letter is of a right-to-left script reads right to left in its place
// (WS_EX_RTLREADING, and each line between right-to-left marks); the
// window's layout is not mirrored.
void ShowWindowText(HWND window, const std::string& bytes, Lines lines);

}  // namespace platform::win32
