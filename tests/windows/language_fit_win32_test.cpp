// Every language file in language/ laid out in the main window by the Win32
// toolkit under Wine (run from the source folder): each text a control
// shows is measured with the wide GDI calls in the font the control draws
// it in, and must fit the control in every state the window passes
// through, with a glyph for every character once the fonts linked to it or
// picked for it have had their say. The result view of each language is
// kept as QUORVEL_SCREENSHOTS/result-<Language>.bmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/fonts.h"
#include "platform/platform.h"
#include "platform/win32/fallback_face.h"
#include "platform/win32/fonts.h"
#include "platform/win32/shown_text.h"
#include "platform/win32/toolkit_state.h"
#include "tests/support/language_walk.h"
#include "tests/support/wide_text.h"
// clang-format off
#include <richedit.h>
// clang-format on

namespace {

using platform::ControlKind;
using platform::win32::ControlRecord;

// Room a push button's edge (two pixels) and focus rectangle (one) take
// from its caption, and a group box's caption from its width, on either
// side, in pixels.
constexpr int kButtonEdge = 3;
constexpr int kCaptionIndent = 8;

// A fault in the program or in Wine would otherwise end the run with a
// crash dialog no one sees, or without a word: it is said, with the test it
// ended, and the process ends at once with the fault's code.
LONG WINAPI SayWhichTestFaulted(EXCEPTION_POINTERS* fault) {
  const testing::TestInfo* test =
      testing::UnitTest::GetInstance()->current_test_info();
  std::fprintf(stderr, "fault 0x%08lX at %p in %s.%s\n",
               fault->ExceptionRecord->ExceptionCode,
               fault->ExceptionRecord->ExceptionAddress,
               test != nullptr ? test->test_suite_name() : "no test",
               test != nullptr ? test->name() : "");
  std::fflush(stderr);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Set before the runner prints its first line, which an ending process
// would otherwise leave in the buffer.
const bool kFaultsAreSaid = [] {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SetUnhandledExceptionFilter(SayWhichTestFaulted);
  return true;
}();

// Handles what is waiting, so that every control has painted.
void Settle() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The font the toolkit gave the control: its own, or the face picked for a
// text the font lacks glyphs of.
HFONT DrawnFont(const ControlRecord& record) {
  if (record.fallbackFont != nullptr) return record.fallbackFont;
  return platform::win32::NativeFont(
      record.font, platform::win32::FindWindowRecord(record.window)->dpi);
}

// What a character looks like in the font, drawn as the controls draw text
// (ExtTextOutW, through the fonts linked to it).
std::vector<DWORD> Picture(HDC context, wchar_t c) {
  constexpr int kSide = 48;
  RECT all{0, 0, kSide, kSide};
  FillRect(context, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ExtTextOutW(context, 4, 4, 0, nullptr, &c, 1, nullptr);
  GdiFlush();
  BITMAP bitmap{};
  GetObjectW(GetCurrentObject(context, OBJ_BITMAP), sizeof bitmap, &bitmap);
  const auto* pixels = static_cast<const DWORD*>(bitmap.bmBits);
  return std::vector<DWORD>(pixels, pixels + kSide * kSide);
}

// The characters of text drawn as the font's missing-glyph box.
std::wstring MissingGlyphs(HFONT font, const std::wstring& text) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = 48;
  format.bmiHeader.biHeight = -48;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const HDC context = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap =
      CreateDIBSection(context, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(context, bitmap);
  SelectObject(context, font);
  // U+FFFF is no character: every font draws its missing-glyph box for it.
  const std::vector<DWORD> missing = Picture(context, 0xFFFF);
  std::wstring found;
  for (wchar_t c : text) {
    if (c <= L' ' || c == 0x00A0 || c == 0x3000 || found.find(c) != found.npos)
      continue;
    if (Picture(context, c) == missing) found += c;
  }
  DeleteDC(context);
  DeleteObject(bitmap);
  return found;
}

struct Fit {
  SIZE needed;
  SIZE room;
};

Fit Measure(const ControlRecord& record, const std::wstring& text) {
  RECT client;
  GetClientRect(record.handle, &client);
  UINT format = DT_CALCRECT | DT_NOPREFIX;
  SIZE room{client.right, client.bottom};
  if (record.kind == ControlKind::kButton) {
    format |= DT_SINGLELINE;
    room = {client.right - 2 * kButtonEdge, client.bottom - 2 * kButtonEdge};
  } else if (record.kind == ControlKind::kGroupBox) {
    format |= DT_SINGLELINE;
    room.cx -= 2 * kCaptionIndent;
  } else if (record.kind == ControlKind::kTextBox) {
    RECT area;
    SendMessageW(record.handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    room = {area.right - area.left, area.bottom - area.top};
  }
  const HDC context = GetDC(record.handle);
  const HGDIOBJ earlier = SelectObject(context, DrawnFont(record));
  RECT needed{0, 0, 0, 0};
  DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &needed,
            format);
  SelectObject(context, earlier);
  ReleaseDC(record.handle, context);
  return {{needed.right, needed.bottom}, room};
}

// The window's client area as a 24-bit BMP file.
void SaveClientArea(HWND window, const std::filesystem::path& file) {
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right, height = client.bottom;
  const HDC screen = GetDC(window);
  const HDC copy = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files hold their rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  GetDIBits(copy, bitmap, 0, height, pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(window, screen);
}

class LanguageFit : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    platform::StartToolkit();
    ASSERT_TRUE(CreateFonts());
  }
  static void TearDownTestSuite() {
    ReleaseFonts();
    platform::EndToolkit();
  }

  void SetUp() override { language_walk::LoadLanguage(GetParam()); }

  void TearDown() override { platform::CloseWindow(kMainWindow); }

  static void ExpectFits(int control, const char* name) {
    Settle();
    const ControlRecord* record = platform::win32::FindControlRecord(control);
    ASSERT_NE(record, nullptr) << name;
    const std::wstring text =
        platform::win32::ShownText(record->text, platform::Lines::kSeveral);
    const Fit fit = Measure(*record, text);
    EXPECT_LE(fit.needed.cx, fit.room.cx) << name << " too narrow for\n"
                                          << Utf8FromWide(text);
    EXPECT_LE(fit.needed.cy, fit.room.cy) << name << " too low for\n"
                                          << Utf8FromWide(text);
    EXPECT_EQ(Utf8FromWide(MissingGlyphs(DrawnFont(*record), text)), "")
        << name << " draws boxes for these in\n"
        << Utf8FromWide(text);
  }
};

TEST_P(LanguageFit, EveryTextFitsItsControlInEveryState) {
  language_walk::WalkEveryState([] { platform::win32::ShowNewWindows(); },
                                ExpectFits);
  if (const char* folder = std::getenv("QUORVEL_SCREENSHOTS")) {
    Settle();
    std::filesystem::create_directories(folder);
    SaveClientArea(
        platform::win32::FindWindowRecord(kMainWindow)->handle,
        std::filesystem::path(folder) / ("result-" + GetParam() + ".bmp"));
  }
}

// A control font without East Asian glyphs draws each language's text in
// that language's own forms of the Han characters, from the fonts the test
// machines have (Noto's, scripts/packages/fonts.txt).
TEST(FallbackFace, EastAsianTextsAreDrawnInTheirLanguagesForms) {
  const struct {
    const wchar_t* text;
    const wchar_t* face;
  } cases[] = {
      {L"\u30A8\u30E9\u30FC", L"Noto Sans CJK JP"},   // Japanese, kana
      {L"\u60C5\u5831 \u30A8", L"Noto Sans CJK JP"},  // kanji and kana
      {L"\uC624\uB958", L"Noto Sans CJK KR"},         // Korean
      {L"\u9519\u8BEF", L"Noto Sans CJK SC"},         // Simplified
      {L"\u4FE1\u606F", L"Noto Sans CJK SC"},         // in both, GB 2312 has it
      {L"\u932F\u8AA4", L"Noto Sans CJK TC"},         // Traditional
  };
  const HFONT control =
      platform::win32::NativeFont(nullptr, USER_DEFAULT_SCREEN_DPI);
  for (const auto& test : cases) {
    EXPECT_EQ(Utf8FromWide(platform::win32::FaceForText(control, test.text)),
              Utf8FromWide(test.face))
        << Utf8FromWide(test.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFit,
                         testing::ValuesIn(language_walk::LanguageNames()),
                         language_walk::TestName);

}  // namespace
