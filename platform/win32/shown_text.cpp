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

namespace {

// Each line between right-to-left marks, so that the punctuation at either
// end of it takes the right-to-left side even in a control that does not
// honour WS_EX_RTLREADING (Wine's buttons and group boxes).
std::wstring WithRightToLeftMarks(const std::wstring& shown) {
  constexpr wchar_t kRightToLeftMark = 0x200F;
  std::wstring marked(1, kRightToLeftMark);
  for (wchar_t c : shown) {
    if (c == L'\r' || c == L'\n') {
      if (marked.back() != L'\r' && marked.back() != L'\n') {
        marked += kRightToLeftMark;
      }
      marked += c;
      continue;
    }
    if (marked.back() == L'\n') {
      marked += kRightToLeftMark;
    }
    marked += c;
  }
  if (marked.back() != L'\n') {
    marked += kRightToLeftMark;
  }
  return marked;
}

}  // namespace

void ShowWindowText(HWND window, const std::string& bytes) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const bool rightToLeft = ReadsRightToLeft(bytes);
  const LONG_PTR wanted =
      rightToLeft ? (style | WS_EX_RTLREADING)
                  : (style & ~static_cast<LONG_PTR>(WS_EX_RTLREADING));
  if (wanted != style) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
  }
  const std::wstring shown = ShownText(bytes);
  SetWindowTextW(window,
                 (rightToLeft ? WithRightToLeftMarks(shown) : shown).c_str());
}

}  // namespace platform::win32
