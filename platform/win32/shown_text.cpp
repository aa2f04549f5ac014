#include "platform/win32/shown_text.h"

#include "platform/shown_encoding.h"

namespace platform::win32 {

std::wstring ShownText(const std::string& bytes) {
  if (bytes.empty()) {
    return std::wstring();
  }
  const UINT codePage = ShowsAsUtf8(bytes) ? CP_UTF8 : CP_ACP;
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring shown(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, shown.data(), length);
  return shown;
}

void ShowWindowText(HWND window, const std::string& bytes) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR wanted =
      ReadsRightToLeft(bytes)
          ? (style | WS_EX_RTLREADING)
          : (style & ~static_cast<LONG_PTR>(WS_EX_RTLREADING));
  if (wanted != style) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
  }
  SetWindowTextW(window, ShownText(bytes).c_str());
}

}  // namespace platform::win32
