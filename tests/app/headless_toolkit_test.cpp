// The in-memory toolkit on its own: script lines, text escaping, and what its
// records show beyond the contract every toolkit keeps (tests/toolkit).
#include <gtest/gtest.h>

#include "platform/headless/event_script.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/headless/state_records.h"

namespace {

// Spaces, tabs and "\r" around and between words are dropped in the normalised text. Blank lines
// and lines starting with "#" give no event and no error. A missing, negative, trailing-lettered
// or overflowing number is an error, and so is an extra word, a capital letter or an argument to
// "other".
TEST(EventScriptTest, LinesBecomeEventsWithTheirNormalisedText) {
  struct LineCase {
    const char* line;
    bool error;
    bool event;
    platform::EventKind kind;
    int number;
    const char* text;
  };
  using platform::EventKind;
  const LineCase cases[] = {
      {"click 6", false, true, EventKind::kControl, 6, "click 6"},
      {"  click \t 27  \r", false, true, EventKind::kControl, 27, "click 27"},
      {"close 0", false, true, EventKind::kClose, 0, "close 0"},
      {"other", false, true, EventKind::kOther, 0, "other"},
      {"", false, false, EventKind::kOther, 0, ""},
      {"   ", false, false, EventKind::kOther, 0, ""},
      {"# click 6", false, false, EventKind::kOther, 0, ""},
      {"click", true, false, EventKind::kOther, 0, ""},
      {"click -1", true, false, EventKind::kOther, 0, ""},
      {"click 6x", true, false, EventKind::kOther, 0, ""},
      {"click 99999999999", true, false, EventKind::kOther, 0, ""},
      {"close 0 1", true, false, EventKind::kOther, 0, ""},
      {"Click 6", true, false, EventKind::kOther, 0, ""},
      {"other 1", true, false, EventKind::kOther, 0, ""},
  };
  for (const LineCase& test : cases) {
    // ParseScriptLine reports errors through this flag, so it starts false for each line.
    bool error = false;
    std::optional<headless::ScriptEvent> event =
        headless::ParseScriptLine(test.line, error);
    EXPECT_EQ(error, test.error) << test.line;
    // ASSERT ends the test on a mismatch, before event is dereferenced.
    ASSERT_EQ(event.has_value(), test.event) << test.line;
    if (!event) continue;
    EXPECT_EQ(event->event.kind, test.kind) << test.line;
    EXPECT_EQ(event->event.number, test.number) << test.line;
    EXPECT_EQ(event->text, test.text) << test.line;
  }
}

TEST(StateRecordTest, EveryByteComesBackAsTheCharacterOfItsCode) {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
  std::string json = headless::JsonText(allBytes);
  // 13 characters: the opening quote and two six-character escapes.
  EXPECT_EQ(json.substr(0, 13), R"("\u0000\u0001)");
  EXPECT_NE(json.find(R"( !\"#)"), std::string::npos);
  EXPECT_NE(json.find(R"([\\])"), std::string::npos);
  EXPECT_NE(json.find(R"(}~\u007f\u0080)"), std::string::npos);
  // The last escape, six characters, then the closing quote.
  EXPECT_EQ(json.substr(json.size() - 7), R"(\u00ff")");
  for (char c : json) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

// What the toolkit contract leaves open and the records show: a dropped
// line still has its wait, and a line naming nothing that exists is
// delivered as it is.
TEST(ToolkitTest, DroppedLinesKeepTheirWaitAndUnknownNumbersArrive) {
  // "click 1" names a control disabled before the first wait, so it is dropped. Control 9 and
  // window 4 do not exist, but their events still arrive.
  headless::ToolkitSetup setup;
  setup.events = {"click 1", "click 9", "close 4", "other"};
  headless::ConfigureToolkit(setup);
  platform::OpenWindow(0, "main", 100, 100, platform::WindowStyle::kNormal);
  platform::CreateControl(0, 1, platform::ControlKind::kButton, 0, 0, 1, 1, "a",
                          false);
  platform::EnableControl(1, false);
  platform::Event first = platform::WaitForEvent();
  EXPECT_EQ(first.kind, platform::EventKind::kControl);
  EXPECT_EQ(first.number, 9);
  EXPECT_EQ(platform::WaitForEvent().kind, platform::EventKind::kClose);
  EXPECT_EQ(platform::WaitForEvent().kind, platform::EventKind::kOther);
  ASSERT_EQ(headless::Waits().size(), 4u);
  // The dropped line still has the first wait.
  EXPECT_EQ(headless::Waits()[0].event, "click 1");
}

// Creating control 8 a second time replaces it and puts it after control 9. Closing window 1
// removes control 20.
TEST(ToolkitTest, ControlsReplaceTheirNumberAndGoWithTheirWindow) {
  headless::ConfigureToolkit({});
  platform::OpenWindow(0, "main", 100, 100, platform::WindowStyle::kNormal);
  platform::OpenWindow(1, "about", 50, 50, platform::WindowStyle::kTool);
  platform::CreateControl(0, 8, platform::ControlKind::kLabel, 0, 0, 1, 1,
                          "first", true);
  platform::CreateControl(1, 20, platform::ControlKind::kLabel, 0, 0, 1, 1,
                          "about", false);
  platform::CreateControl(0, 9, platform::ControlKind::kTextBox, 0, 0, 1, 1, "",
                          true);
  platform::CreateControl(0, 8, platform::ControlKind::kGroupBox, 1, 2, 3, 4,
                          "second", true);
  // kKeep leaves x and width as they are, so only y becomes 7 and height 9.
  platform::MoveControl(8, platform::kKeep, 7, platform::kKeep, 9);
  platform::CloseWindow(1);
  platform::OpenWindow(1, "again", 60, 60, platform::WindowStyle::kTool);
  const headless::ToolkitState& state = headless::State();
  ASSERT_EQ(state.controls.size(), 2u);
  EXPECT_EQ(state.controls[0].id, 9);
  EXPECT_FALSE(state.controls[0].border);  // only a label has a border
  EXPECT_EQ(state.controls[1].id, 8);
  EXPECT_EQ(state.controls[1].text, "second");
  EXPECT_EQ(std::tuple(state.controls[1].x, state.controls[1].y,
                       state.controls[1].width, state.controls[1].height),
            std::tuple(1, 7, 3, 9));
  ASSERT_EQ(state.windows.size(), 2u);  // reopened in its first place
  EXPECT_EQ(state.windows[1].title, "again");
  EXPECT_TRUE(state.windows[1].open);
}

}  // namespace
