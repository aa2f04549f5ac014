/*
 * Converts byte texts to wide text for display, and sets window texts with a matching reading
 * order. ShownText decodes UTF-8 or the ANSI code page and drops characters that are not shown.
 * ShowWindowText first sets or clears WS_EX_RTLREADING, then wraps each line in right-to-left
 * marks when the text reads right to left.
 */
#include "platform/win32/shown_text.h"

#include "platform/shown_encoding.h"

namespace platform::win32 {

std::wstring ShownText(const std::string& bytes, Lines lines) {
  if (bytes.empty()) {
    return std::wstring();
  }
  const bool utf8 = ShowsAsUtf8(bytes);
  // UTF-8 is filtered before conversion by VisibleUtf8, so only code-page text needs the loop
  // below.
  const std::string visible = utf8 ? VisibleUtf8(bytes, lines) : bytes;
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  const int size = static_cast<int>(visible.size());
  // The first call, with no buffer, returns the wide length needed, and the second fills it.
  const int length =
      MultiByteToWideChar(codePage, 0, visible.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, visible.data(), size, wide.data(), length);
  if (utf8) {
    return wide;
  }
  // The code page's characters, judged as the UTF-8 ones are.
  std::wstring shown;
  shown.reserve(wide.size());
  for (std::size_t at = 0; at < wide.size(); ++at) {
    // A surrogate pair is judged as the one character it encodes and is kept or dropped whole; for
    // example, D83D DE00 gives 0x1F600. A lone surrogate is judged by its own value.
    const bool pair = IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size() &&
                      IS_LOW_SURROGATE(wide[at + 1]);
    const char32_t c =
        pair ? 0x10000 + ((static_cast<char32_t>(wide[at]) - 0xD800) << 10) +
                   (static_cast<char32_t>(wide[at + 1]) - 0xDC00)
             : static_cast<char32_t>(wide[at]);
    if (IsShown(c, lines)) {
      shown += wide[at];
      if (pair) {
        shown += wide[at + 1];
      }
    }
    at += pair ? 1 : 0;
  }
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
      // The mark goes only before the first break of a run, so "\r\n" gets one mark, not two.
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

void ShowWindowText(HWND window, const std::string& bytes, Lines lines) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  const bool rightToLeft = ReadsRightToLeft(bytes);
  const LONG_PTR wanted =
      rightToLeft ? (style | WS_EX_RTLREADING)
                  : (style & ~static_cast<LONG_PTR>(WS_EX_RTLREADING));
  if (wanted != style) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
  }
  const std::wstring shown = ShownText(bytes, lines);
  SetWindowTextW(window,
                 (rightToLeft ? WithRightToLeftMarks(shown) : shown).c_str());
}

}  // namespace platform::win32
