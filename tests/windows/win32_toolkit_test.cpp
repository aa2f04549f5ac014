// The Win32 toolkit in-process: window geometry and styles, the native
// controls behind the seam, and the events the window procedure makes. What
// every toolkit keeps (numbers, closing, disabled input, bar range, texts)
// is checked by the toolkit contract (tests/toolkit).
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/dpi.h"
#include "platform/win32/toolkit_state.h"
#include "resources/program_version.h"

namespace {

using platform::ControlKind;
using platform::EventKind;

class Win32Toolkit : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::StartToolkit();
    platform::OpenWindow(0, QUORVEL_MAIN_WINDOW_TITLE, 300, 261,
                         platform::WindowStyle::kNormal);
    // On screen now, as a wait for an event would put it: the cases below
    // click, type and activate.
    platform::win32::ShowNewWindows();
  }
  void TearDown() override { platform::EndToolkit(); }

  static HWND Window(int window) {
    return platform::win32::FindWindowRecord(window)->handle;
  }
  static HWND Control(int control) {
    return platform::win32::FindControlRecord(control)->handle;
  }
  static RECT ClientRect(HWND handle) {
    RECT area;
    GetClientRect(handle, &area);
    return area;
  }
  static RECT ScreenRect(HWND handle) {
    RECT area;
    GetWindowRect(handle, &area);
    return area;
  }
  // The main window's two buttons at the bottom, the CloseButton disabled.
  static void CreateButtonsWithCloseDisabled() {
    platform::CreateControl(0, 6, ControlKind::kButton, 20, 231, 110, 25, "a",
                            false);
    platform::CreateControl(0, 7, ControlKind::kButton, 170, 231, 110, 25, "b",
                            false);
    platform::EnableControl(7, false);
  }
  // Posts a close request behind whatever is queued, so that a wait that
  // finds nothing else ends with it.
  static void PostCloseRequest() { PostMessageA(Window(0), WM_CLOSE, 0, 0); }
  // A control's rectangle in its window's client area, in display pixels.
  static RECT PlaceOf(int control) {
    RECT area = ScreenRect(Control(control));
    MapWindowPoints(nullptr, GetParent(Control(control)),
                    reinterpret_cast<POINT*>(&area), 2);
    return area;
  }
  static LONG FontHeightOf(int control) {
    LOGFONTA description{};
    GetObjectA(reinterpret_cast<HFONT>(
                   SendMessageA(Control(control), WM_GETFONT, 0, 0)),
               sizeof description, &description);
    return description.lfHeight;
  }
};

TEST_F(Win32Toolkit, WindowsHaveTheirClientSizeStyleAndCentre) {
  const HWND main = Window(0);
  EXPECT_EQ(ClientRect(main).right, 300);
  EXPECT_EQ(ClientRect(main).bottom, 261);
  const LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  const RECT whole = ScreenRect(main);
  EXPECT_EQ(whole.left,
            (GetSystemMetrics(SM_CXSCREEN) - (whole.right - whole.left)) / 2);
  EXPECT_EQ(whole.top,
            (GetSystemMetrics(SM_CYSCREEN) - (whole.bottom - whole.top)) / 2);

  platform::OpenWindow(1, "INFORMATION", 280, 246,
                       platform::WindowStyle::kTool);
  const HWND about = Window(1);
  EXPECT_EQ(ClientRect(about).right, 280);
  EXPECT_EQ(ClientRect(about).bottom, 246);
  EXPECT_FALSE(GetWindowLongA(about, GWL_STYLE) & WS_SYSMENU);
  EXPECT_TRUE(GetWindowLongA(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  platform::SetWindowTopmost(1, true);
  platform::SetWindowTopmost(0, false);
  platform::EnableWindow(0, false);
  EXPECT_TRUE(GetWindowLongA(about, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowEnabled(main));

  platform::CloseWindow(1);
  EXPECT_FALSE(IsWindow(about));
}

TEST_F(Win32Toolkit, HeightAndTopChangeKeepingLeftAndWidth) {
  const HWND main = Window(0);
  const LONG left = ScreenRect(main).left;
  platform::SetWindowHeightAndTop(0, 486, 141);
  EXPECT_EQ(ClientRect(main).right, 300);
  EXPECT_EQ(ClientRect(main).bottom, 486);
  EXPECT_EQ(ScreenRect(main).top, 141);
  EXPECT_EQ(ScreenRect(main).left, left);
}

TEST_F(Win32Toolkit, TextsShowUnchanged) {
  const std::string text = "R&D\nline two \xE9";
  platform::CreateControl(0, 6, ControlKind::kButton, 20, 231, 110, 25, text,
                          false);
  platform::CreateControl(0, 5, ControlKind::kLabel, 0, 51, 300, 25, text,
                          true);
  // The button shows the "&" itself, not as a mnemonic mark, and one line:
  // its caption loses the line feed, which it would show as a box.
  char shown[64];
  GetWindowTextA(Control(6), shown, sizeof shown);
  EXPECT_STREQ(shown, "R&&Dline two \xE9");
  EXPECT_TRUE(GetWindowLongA(Control(5), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

TEST_F(Win32Toolkit, ControlsMoveAndTheirChildWindowsGo) {
  platform::CreateControl(0, 6, ControlKind::kButton, 20, 231, 110, 25, "a",
                          false);
  platform::MoveControl(6, platform::kKeep, 456, platform::kKeep,
                        platform::kKeep);
  RECT area = ScreenRect(Control(6));
  MapWindowPoints(nullptr, Window(0), reinterpret_cast<POINT*>(&area), 2);
  EXPECT_EQ(area.left, 20);
  EXPECT_EQ(area.top, 456);
  EXPECT_EQ(area.right - area.left, 110);
  EXPECT_EQ(area.bottom - area.top, 25);

  // The child windows of a replaced control and of a closed window's
  // controls are destroyed.
  const HWND earlier = Control(6);
  platform::CreateControl(0, 6, ControlKind::kLabel, 0, 0, 10, 10, "b", false);
  EXPECT_FALSE(IsWindow(earlier));
  const HWND label = Control(6);
  platform::CloseWindow(0);
  EXPECT_FALSE(IsWindow(label));
}

TEST_F(Win32Toolkit, EventsComeInOrderAndAPictureReportsEachClickOnce) {
  platform::CreateControl(0, 11, ControlKind::kPicture, 0, 0, 300, 50, "",
                          false);
  CreateButtonsWithCloseDisabled();
  SendMessageA(Control(6), BM_CLICK, 0, 0);
  // Left and right clicks on the picture; the second press of a double
  // click adds nothing.
  SendMessageA(Control(11), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessageA(Control(11), WM_LBUTTONUP, 0, 0);
  SendMessageA(Control(11), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  SendMessageA(Control(11), WM_LBUTTONUP, 0, 0);
  SendMessageA(Control(11), WM_RBUTTONDOWN, MK_RBUTTON, 0);
  PostCloseRequest();

  const struct {
    EventKind kind;
    int number;
  } expected[] = {{EventKind::kControl, 6},
                  {EventKind::kControl, 11},
                  {EventKind::kControl, 11},
                  {EventKind::kClose, 0}};
  for (const auto& want : expected) {
    const platform::Event got = platform::WaitForEvent();
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.number, want.number);
  }
  EXPECT_TRUE(IsWindow(Window(0)));  // a close request closes nothing
}

TEST_F(Win32Toolkit, ANewWindowShowsAtTheNextWaitWithItsControls) {
  platform::OpenWindow(1, "INFORMATION", 280, 246,
                       platform::WindowStyle::kTool);
  platform::CreateControl(1, 27, ControlKind::kButton, 190, 218, 80, 24, "b",
                          false);
  EXPECT_FALSE(IsWindowVisible(Window(1)));
  PostCloseRequest();
  EXPECT_EQ(platform::WaitForEvent().kind, EventKind::kClose);
  EXPECT_TRUE(IsWindowVisible(Window(1)));
  EXPECT_TRUE(IsWindowVisible(Control(27)));
  EXPECT_EQ(GetForegroundWindow(), Window(1));
}

TEST_F(Win32Toolkit, TabFollowsCreationOrderPastDisabledControls) {
  // The main window's controls that take the focus, in the layout's order;
  // the stacking order (later on top) runs the other way.
  CreateButtonsWithCloseDisabled();
  platform::CreateControl(0, 3, ControlKind::kTextBox, 15, 151, 270, 60, "t",
                          false);
  platform::CreateControl(0, 14, ControlKind::kButton, 285, 0, 15, 15, "?",
                          false);
  for (int expected : {6, 3, 14, 6}) {
    PostMessageA(GetFocus() != nullptr ? GetFocus() : Window(0), WM_KEYDOWN,
                 VK_TAB, 0);
    PostCloseRequest();
    EXPECT_EQ(platform::WaitForEvent().kind, EventKind::kClose);
    EXPECT_EQ(GetFocus(), Control(expected)) << expected;
  }
}

TEST_F(Win32Toolkit, FontsFollowPointsAndDisplayResolution) {
  platform::Font* font =
      platform::CreateFontObject({"AboutTitleFont", "Arial", 15, true, true});
  ASSERT_NE(font, nullptr);
  platform::CreateControl(0, 20, ControlKind::kLabel, 0, 5, 280, 30, "t", true);
  platform::SetControlFont(20, font);
  const auto handle =
      reinterpret_cast<HFONT>(SendMessageA(Control(20), WM_GETFONT, 0, 0));
  LOGFONTA description{};
  GetObjectA(handle, sizeof description, &description);
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(description.lfHeight,
            -MulDiv(15, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(description.lfWeight, FW_BOLD);
  EXPECT_TRUE(description.lfUnderline);
  platform::CloseWindow(0);
  platform::ReleaseFont(font);
}

TEST(DisplayScaling, EdgesRoundToTheNearestPixelHalvesUp) {
  const struct {
    int x, y, width, height;
    UINT dpi;
    RECT expected;
  } rows[] = {
      // At 96 DPI nothing moves.
      {20, 231, 110, 25, 96, {20, 231, 130, 256}},
      // 150 %: the main window's client area, 300 × 261, is 450 × 392.
      {0, 0, 300, 261, 144, {0, 0, 450, 392}},
      {20, 231, 110, 25, 144, {30, 347, 195, 384}},
      {268, 53, 28, 18, 120, {335, 66, 370, 89}},
      {0, 0, 300, 261, 192, {0, 0, 600, 522}},
  };
  for (const auto& row : rows) {
    const RECT got = platform::win32::ToDisplayRect(row.x, row.y, row.width,
                                                    row.height, row.dpi);
    EXPECT_EQ(got.left, row.expected.left) << row.x << " at " << row.dpi;
    EXPECT_EQ(got.top, row.expected.top) << row.y << " at " << row.dpi;
    EXPECT_EQ(got.right, row.expected.right) << row.x << " at " << row.dpi;
    EXPECT_EQ(got.bottom, row.expected.bottom) << row.y << " at " << row.dpi;
  }
  EXPECT_EQ(platform::win32::ToDesignPixels(1152, 144), 768);
}

TEST_F(Win32Toolkit, ANewDpiScalesEveryControlFontAndPicture) {
  platform::Font* font =
      platform::CreateFontObject({"TitleFont", "Arial", 12, true, false});
  ASSERT_NE(font, nullptr);
  platform::CreateControl(0, 11, ControlKind::kPicture, 0, 0, 2, 1, "", false);
  platform::SetControlPicture(11, {2, 1, {10, 20, 30, 255, 200, 100, 50, 255}});
  platform::CreateControl(0, 5, ControlKind::kLabel, 0, 51, 300, 25, "t", true);
  platform::SetControlFont(5, font);
  CreateButtonsWithCloseDisabled();

  RECT suggested = ScreenRect(Window(0));
  SendMessageA(Window(0), WM_DPICHANGED, MAKEWPARAM(192, 192),
               reinterpret_cast<LPARAM>(&suggested));

  const RECT button = PlaceOf(6);
  EXPECT_EQ(button.left, 40);
  EXPECT_EQ(button.top, 462);
  EXPECT_EQ(button.right, 260);
  EXPECT_EQ(button.bottom, 512);
  EXPECT_EQ(FontHeightOf(5), -32);  // 12 points at 192 DPI
  EXPECT_EQ(FontHeightOf(6), -21);  // the default font's 8 points
  // The picture at twice its size, each pixel repeated: edges stay sharp.
  const auto bitmap = reinterpret_cast<HBITMAP>(
      SendMessageA(Control(11), STM_GETIMAGE, IMAGE_BITMAP, 0));
  DIBSECTION section{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section),
            static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidth, 4);
  EXPECT_EQ(section.dsBm.bmHeight, 2);
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  EXPECT_EQ(bits[4], 30);       // second pixel of the first row: the first's
  EXPECT_EQ(bits[8 + 16], 50);  // third of the second row: the second's
  // Moving keeps what it is not given, in the design's pixels.
  platform::MoveControl(6, platform::kKeep, 249, platform::kKeep,
                        platform::kKeep);
  EXPECT_EQ(PlaceOf(6).left, 40);
  EXPECT_EQ(PlaceOf(6).top, 498);
  EXPECT_EQ(PlaceOf(6).bottom - PlaceOf(6).top, 50);
  platform::CloseWindow(0);
  platform::ReleaseFont(font);
}

TEST_F(Win32Toolkit, EnterPressesTheFocusedButtonUnlessItsWindowIsDisabled) {
  CreateButtonsWithCloseDisabled();
  platform::EnableControl(7, true);
  SetForegroundWindow(Window(0));
  SetFocus(Control(7));
  PostMessageA(Control(7), WM_KEYDOWN, VK_RETURN, 0);
  PostCloseRequest();
  EXPECT_EQ(platform::WaitForEvent().number, 7);
  EXPECT_EQ(platform::WaitForEvent().kind, EventKind::kClose);

  // Disabled, as while the About window is open: keys and clicks are lost,
  // and so is a close request; the About window's own ends the wait.
  platform::OpenWindow(1, "INFORMATION", 280, 246,
                       platform::WindowStyle::kTool);
  platform::EnableWindow(0, false);
  PostMessageA(Control(7), WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(Control(6), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  PostMessageA(Control(6), WM_LBUTTONUP, 0, 0);
  PostCloseRequest();
  PostMessageA(Window(1), WM_CLOSE, 0, 0);
  const platform::Event event = platform::WaitForEvent();
  EXPECT_EQ(event.kind, EventKind::kClose);
  EXPECT_EQ(event.number, 1);
}

TEST_F(Win32Toolkit, AWindowGetsItsFocusBackWhenAnotherCloses) {
  CreateButtonsWithCloseDisabled();
  platform::EnableControl(7, true);
  SetForegroundWindow(Window(0));
  for (const bool focusedBefore : {true, false}) {
    SetFocus(focusedBefore ? Control(7) : Window(0));
    // The About window's steps: open it, disable this one, close it, and
    // enable this one again.
    platform::OpenWindow(1, "INFORMATION", 280, 246,
                         platform::WindowStyle::kTool);
    platform::EnableWindow(0, false);
    platform::CloseWindow(1);
    platform::EnableWindow(0, true);
    EXPECT_EQ(GetForegroundWindow(), Window(0));
    // The control that had the focus, else the first to take it.
    EXPECT_EQ(GetFocus(), Control(focusedBefore ? 7 : 6)) << focusedBefore;
  }
  // A focused control that is disabled leaves the focus to its window, where
  // Tab still finds the next one.
  SetFocus(Control(6));
  platform::EnableControl(6, false);
  EXPECT_EQ(GetFocus(), Window(0));
}

TEST_F(Win32Toolkit, PictureBecomesABgraBitmapNamedByItsText) {
  platform::CreateControl(0, 11, ControlKind::kPicture, 0, 0, 2, 1,
                          "About Quorvel", false);
  platform::RgbaImage image{2, 1, {10, 20, 30, 255, 200, 100, 50, 255}};
  platform::SetControlPicture(11, image);
  // The name screen readers read, which is no bitmap resource's name.
  char name[32];
  GetWindowTextA(Control(11), name, sizeof name);
  EXPECT_STREQ(name, "About Quorvel");
  const auto bitmap = reinterpret_cast<HBITMAP>(
      SendMessageA(Control(11), STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section),
            static_cast<int>(sizeof section));
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  const std::uint8_t bgra[] = {30, 20, 10, 255, 50, 100, 200, 255};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bits[i], bgra[i]) << i;
  }
  // A picture that failed to decode shows nothing.
  platform::SetControlPicture(11, platform::RgbaImage{});
  EXPECT_EQ(SendMessageA(Control(11), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(Win32Toolkit, PrimaryDisplayHasASize) {
  // In the design's pixels: the display's at 96 DPI.
  const platform::DisplaySize size = platform::PrimaryDisplaySize();
  const UINT dpi = platform::win32::SystemDpi();
  EXPECT_EQ(size.width, MulDiv(GetSystemMetrics(SM_CXSCREEN), 96, dpi));
  EXPECT_EQ(size.height, MulDiv(GetSystemMetrics(SM_CYSCREEN), 96, dpi));
}

}  // namespace
