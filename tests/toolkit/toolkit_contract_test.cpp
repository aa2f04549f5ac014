// What the program relies on from a window toolkit, held against every one:
// this source is linked once per toolkit, with that toolkit's driver.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/toolkit/toolkit_driver.h"

namespace {

using platform::ControlKind;
using platform::EventKind;
using platform::WindowStyle;
using Events = std::vector<std::string>;

constexpr int kMain = 0;
constexpr int kAbout = 1;
constexpr int kNeverOpened = 7;
// A control of each kind that shows a text.
constexpr struct {
  int control;
  ControlKind kind;
} kTextControls[] = {{5, ControlKind::kLabel},
                     {6, ControlKind::kButton},
                     {1, ControlKind::kGroupBox},
                     {9, ControlKind::kTextBox}};
// A window whose close request, made last, marks the end of a test's input.
constexpr int kMarker = 9;

std::string Describe(const platform::Event& event) {
  std::string text = event.kind == EventKind::kControl ? "click "
                     : event.kind == EventKind::kClose ? "close "
                                                       : "other ";
  text.append(std::to_string(event.number));
  return text;
}

class ToolkitContract : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(toolkit_driver::Start()) << "the toolkit cannot run here";
    platform::OpenWindow(kMain, "main", 300, 261, WindowStyle::kNormal);
    platform::OpenWindow(kAbout, "about", 280, 246, WindowStyle::kTool);
    platform::OpenWindow(kMarker, "marker", 100, 50, WindowStyle::kNormal);
  }
  void TearDown() override { toolkit_driver::End(); }

  static void Create(int window, int control, ControlKind kind,
                     const std::string& text = "x") {
    platform::CreateControl(window, control, kind, 10, 10, 100, 25, text,
                            kind == ControlKind::kLabel);
  }

  // The events the toolkit delivers of the input made so far.
  static Events Delivered() {
    toolkit_driver::RequestClose(kMarker);
    Events delivered;
    for (;;) {
      const platform::Event event = platform::WaitForEvent();
      if (event.kind == EventKind::kClose && event.number == kMarker) {
        return delivered;
      }
      delivered.push_back(Describe(event));
    }
  }
};

// A wait bounded in time gives up when nothing comes and keeps what comes
// later for the next wait; a toolkit with input takes it within the time,
// the in-memory one (whose input is a user's script) only in a plain wait.
TEST_F(ToolkitContract, ATimedWaitGivesUpWithoutInputAndLosesNone) {
  Create(kMain, 6, ControlKind::kButton);
  platform::Event event{};
  EXPECT_FALSE(platform::WaitForEventWithin(50, event));
  toolkit_driver::Click(6);
  Events delivered;
  if (platform::WaitForEventWithin(2000, event)) {
    delivered.push_back(Describe(event));
  }
  for (const std::string& later : Delivered()) delivered.push_back(later);
  EXPECT_EQ(delivered, Events{"click 6"});
}

TEST_F(ToolkitContract, AControlCreatedUnderANumberInUseReplacesTheEarlier) {
  Create(kMain, 9, ControlKind::kTextBox, "the earlier change log");
  Create(kMain, 9, ControlKind::kTextBox, "");
  EXPECT_EQ(platform::ControlText(9), "");

  // Across windows too: the number then belongs to the other window, and
  // closing the first leaves it.
  Create(kMain, 5, ControlKind::kLabel, "first");
  Create(kAbout, 5, ControlKind::kButton, "second");
  EXPECT_EQ(platform::ControlText(5), "second");
  platform::CloseWindow(kMain);
  EXPECT_TRUE(toolkit_driver::ControlExists(5));
  toolkit_driver::Click(5);
  EXPECT_EQ(Delivered(), Events{"click 5"});
}

TEST_F(ToolkitContract, AClosedWindowTakesItsControlsWithIt) {
  Create(kAbout, 20, ControlKind::kLabel, "title");
  Create(kAbout, 26, ControlKind::kButton, "WEBSITE");
  Create(kMain, 6, ControlKind::kButton, "check");
  platform::CloseWindow(kAbout);
  for (int control : {20, 26}) {
    EXPECT_FALSE(toolkit_driver::ControlExists(control)) << control;
    EXPECT_EQ(platform::ControlText(control), "") << control;
  }
  EXPECT_EQ(platform::ControlText(6), "check");

  // Opened again, a window starts empty; opened while open, it is closed
  // first.
  platform::OpenWindow(kAbout, "about", 280, 246, WindowStyle::kTool);
  EXPECT_FALSE(toolkit_driver::ControlExists(20));
  platform::OpenWindow(kMain, "main", 300, 261, WindowStyle::kNormal);
  EXPECT_FALSE(toolkit_driver::ControlExists(6));

  // Changing a control that has gone brings nothing back.
  platform::SetControlText(20, "again");
  platform::EnableControl(26, true);
  EXPECT_FALSE(toolkit_driver::ControlExists(20));
  EXPECT_FALSE(toolkit_driver::ControlExists(26));
  EXPECT_EQ(platform::ControlText(20), "");
}

TEST_F(ToolkitContract, AControlForAWindowThatIsNotOpenIsNotCreated) {
  Create(kMain, 5, ControlKind::kLabel, "kept");
  platform::CloseWindow(kAbout);
  Create(kNeverOpened, 30, ControlKind::kButton);
  Create(kAbout, 20, ControlKind::kLabel);
  // Nor does it replace the control that has its number.
  Create(kAbout, 5, ControlKind::kButton, "lost");
  EXPECT_FALSE(toolkit_driver::ControlExists(30));
  EXPECT_FALSE(toolkit_driver::ControlExists(20));
  EXPECT_EQ(platform::ControlText(5), "kept");
}

TEST_F(ToolkitContract, DisabledControlsAndWindowsDeliverNothing) {
  Create(kMain, 6, ControlKind::kButton);
  Create(kMain, 11, ControlKind::kPicture);
  Create(kAbout, 27, ControlKind::kButton);

  toolkit_driver::Click(6);
  toolkit_driver::Click(11);
  toolkit_driver::Click(27);
  toolkit_driver::RequestClose(kMain);
  EXPECT_EQ(Delivered(),
            (Events{"click 6", "click 11", "click 27", "close 0"}));

  platform::EnableControl(6, false);
  toolkit_driver::Click(6);
  toolkit_driver::Click(27);
  EXPECT_EQ(Delivered(), Events{"click 27"}) << "a disabled control";
  platform::EnableControl(6, true);

  // The main window while the About window is open.
  platform::EnableWindow(kMain, false);
  toolkit_driver::Click(6);
  toolkit_driver::Click(11);
  toolkit_driver::RequestClose(kMain);
  toolkit_driver::Click(27);
  EXPECT_EQ(Delivered(), Events{"click 27"}) << "a disabled window";
  platform::EnableWindow(kMain, true);

  // Judged when delivered: a click made before its control was disabled,
  // as a second quick click on the check button, is dropped.
  toolkit_driver::Click(6);
  platform::EnableControl(6, false);
  EXPECT_EQ(Delivered(), Events{}) << "disabled after the click";
  platform::EnableControl(6, true);
  toolkit_driver::Click(6);
  EXPECT_EQ(Delivered(), Events{"click 6"}) << "enabled again";
}

TEST_F(ToolkitContract, ProgressValuesAreHeldToTheBarsRange) {
  Create(kMain, 4, ControlKind::kProgress, "");
  const struct {
    int set;
    int shown;
  } cases[] = {{0, 0},     {20, 20},   {100, 100},     {37, 37},     {-1, 0},
               {101, 100}, {250, 100}, {INT_MAX, 100}, {INT_MIN, 0}, {95, 95}};
  for (const auto& test : cases) {
    platform::SetProgressValue(4, test.set);
    EXPECT_EQ(toolkit_driver::ProgressValue(4), test.shown) << test.set;
  }
}

TEST_F(ToolkitContract, TextsReadBackAsTheSameBytes) {
  std::string everyByte;
  for (int byte = 1; byte < 256; ++byte) {
    everyByte += static_cast<char>(byte);
  }
  const std::string texts[] = {everyByte,
                               "line one\nline two\r\nline three\n\n", "",
                               "R&D \"quoted\" \\ 100%s \xE2\x80\xAE\xFF"};
  for (const auto& control : kTextControls) {
    Create(kMain, control.control, control.kind, everyByte);
    EXPECT_EQ(platform::ControlText(control.control), everyByte)
        << control.control;
    for (const std::string& text : texts) {
      platform::SetControlText(control.control, text);
      EXPECT_EQ(platform::ControlText(control.control), text)
          << control.control;
    }
    // What the program appends to a text it read back keeps the bytes.
    std::string longer = platform::ControlText(control.control);
    longer.append("\n").append(everyByte);
    platform::SetControlText(control.control, longer);
    EXPECT_EQ(platform::ControlText(control.control), longer)
        << control.control;
  }
}

// A line break is each toolkit's own (a group box or button shows one line on
// GTK), and so is a right-to-left mark around a right-to-left line (Win32);
// the other characters are what the rule decides.
std::string Comparable(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  const std::string mark = "\xE2\x80\x8F";
  for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
    text.erase(at, mark.size());
  }
  return text;
}

TEST_F(ToolkitContract, Utf8ShowsAsUtf8AndAnyOtherTextAsALegacyCodePage) {
  // The legacy texts are Windows-1252, the ANSI code page of a Western
  // system and of Wine in the test's locale.
  const struct {
    const char* bytes;
    const char* shown;
  } cases[] = {
      {"Version 1.01 \xE2\x80\x94 caf\xC3\xA9, na\xC3\xAFve",
       "Version 1.01 \xE2\x80\x94 caf\xC3\xA9, na\xC3\xAFve"},
      {"\xD0\x98\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0"
       "\xBD\xD1\x8B \xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB8",
       "\xD0\x98\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0"
       "\xBD\xD1\x8B \xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB8"},
      {"\xE4\xBF\xAE\xE5\xA4\x8D\xE4\xBA\x86\xE9\x94\x99\xE8\xAF\xAF",
       "\xE4\xBF\xAE\xE5\xA4\x8D\xE4\xBA\x86\xE9\x94\x99\xE8\xAF\xAF"},
      // Legacy: a single-byte text is never taken for UTF-8.
      {"caf\xE9 na\xEFve \x80 5", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC 5"},
      {"plain ASCII", "plain ASCII"},
      // What would change how the rest reads without showing itself is
      // dropped: a right-to-left override, a zero-width space.
      {"invoice_\xE2\x80\xAE"
       "fdp.exe",
       "invoice_fdp.exe"},
      {"a\xE2\x80\x8B"
       "b \xC3\xA9",
       "ab \xC3\xA9"},
      // A mix of lines is one text: one legacy line makes all of it legacy,
      // so the UTF-8 line shows as its single bytes.
      {"caf\xC3\xA9\ncaf\xE9", "caf\xC3\x83\xC2\xA9\ncaf\xC3\xA9"},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n\xD0\xBC\xD0\xB8\xD1\x80\nok",
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D\n\xD0\xBC\xD0\xB8\xD1\x80\nok"},
  };
  for (const auto& control : kTextControls) {
    for (const auto& test : cases) {
      // Made with the text and given it afresh: both ways show it.
      Create(kMain, control.control, control.kind, test.bytes);
      for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(platform::ControlText(control.control), test.bytes)
            << control.control;
        const std::optional<std::string> shown =
            toolkit_driver::ShownText(control.control);
        if (shown) {
          EXPECT_EQ(Comparable(*shown), Comparable(test.shown))
              << control.control << " " << test.shown;
        }
        platform::SetControlText(control.control, "");
        platform::SetControlText(control.control, test.bytes);
      }
    }
  }
}

}  // namespace
