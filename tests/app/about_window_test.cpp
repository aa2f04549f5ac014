// The About window: opened from the banner or the "?", its layout, the
// disabled main window under it, and the ways it is left.
#include <gtest/gtest.h>

#include "resources/program_version.h"
#include "tests/app/scenario.h"
#include "tests/app/window_rows.h"

namespace {

// Window number the main window is opened under; WindowRow and ControlRows pick their rows by it.
constexpr int kMainWindow = 0;
constexpr int kAboutWindow = 1;

// The About window's controls, in the order the toolkit records them; 24 comes before 23, so the
// order is not by number. Every text here is fixed, so the same rows are expected with or without
// a language file.
const std::vector<std::string> kAboutRows = {
    "20 label 0 5 280 30 | Quorvel: | AboutTitleFont | 100,160,255 | 0,0,0 | "
    "sunken",
    "21 frame 5 35 270 176 | - | default | - | - |",
    "22 label 10 45 260 18 | About: | TitleFont | 255,255,255 | 51,51,51 |",
    "24 label 10 136 260 18 | Developing, Programing: | TitleFont | "
    "255,255,255 | 51,51,51 |",
    "23 label 45 67 190 54 | Quorvel is an easy solution to check for new "
    "versions of software. You can use it for your software for free to keep "
    "your users up to date. | default | 0,0,0 | 153,153,153 |",
    "25 label 45 158 190 45 | The Quorvel developers\n"
    "Email:developers@quorvel.example\nWebsite:www.quorvel.example | default "
    "| 0,0,0 | 153,153,153 |",
    "26 button 10 218 80 24 | WEBSITE | default | - | - |",
    "27 button 190 218 80 24 | CLOSE | default | - | - |",
};

// On the default display the About window's corner, 369,249, is 10 pixels right of and below the
// main window's 359,239. It is topmost and in the tool style.
constexpr char kAboutOpen[] =
    "INFORMATION 369 249 280 246 open enabled topmost tool";
// While About is open, the main window is disabled and has "-" in the topmost column. Once About
// closes it is enabled and topmost again, as kMainAlone shows.
constexpr char kMainUnderAbout[] =
    QUORVEL_MAIN_WINDOW_TITLE " 359 239 300 261 open disabled - normal";
constexpr char kMainAlone[] =
    QUORVEL_MAIN_WINDOW_TITLE " 359 239 300 261 open enabled topmost normal";

// The state is read at the "other" wait, while About is still open. "click 27" then closes About
// and "close 0" ends the run, so every opener's run finishes.
TEST(AboutWindowTest, OpensOverTheDisabledMainWindowWithItsFixedTexts) {
  for (const char* opener : {"click 11", "click 14"}) {
    Scenario scenario;
    scenario.events = {opener, "other", "click 27", "close 0"};
    RunScenario(scenario);
    const headless::ToolkitState& open = StateAtWait("other");
    EXPECT_EQ(WindowRow(open, kAboutWindow), kAboutOpen) << opener;
    EXPECT_EQ(WindowRow(open, kMainWindow), kMainUnderAbout) << opener;
    EXPECT_EQ(ControlRows(open, kAboutWindow), kAboutRows) << opener;
    // The main window's controls stay as they were at opening while it is disabled underneath.
    EXPECT_EQ(ControlRows(open, kMainWindow), OpeningRows()) << opener;
  }
}

// With no language file the main window's language texts turn empty, but the About rows must not
// change.
TEST(AboutWindowTest, NoTextComesFromTheLanguageFile) {
  Scenario scenario;
  scenario.language = std::nullopt;
  scenario.events = {"click 11", "other", "click 27", "close 0"};
  RunScenario(scenario);
  EXPECT_EQ(ControlRows(StateAtWait("other"), kAboutWindow), kAboutRows);
}

// Each way of leaving it, or not, and what is handed to the system.
struct LeaveCase {
  const char* name;
  // These come after "click 11" and before the final "close 0" that ends the program.
  std::vector<std::string> events;  // after the banner click
  // The addresses handed to the system, compared with ToolkitState::started at the end of the run.
  std::vector<std::string> started;
};

// Each case opens About with the banner, runs its own events, then sends "close 0". While About is
// open, "close 0" is ignored, so only the final one ends the program.
TEST(AboutWindowTest, OnlyItsTwoButtonsCloseIt) {
  const LeaveCase cases[] = {
      {"close button", {"click 27"}, {}},
      {"website button opens the site and closes",
       {"click 26"},
       {"https://www.quorvel.example/"}},
      // Close requests, other controls and the disabled main window's
      // controls change nothing.
      {"ignored first",
       {"close 1", "close 0", "click 11", "click 7", "click 20", "other",
        "click 27"},
       {}},
  };
  for (const LeaveCase& test : cases) {
    Scenario scenario;
    scenario.events = {"click 11"};
    scenario.events.insert(scenario.events.end(), test.events.begin(),
                           test.events.end());
    scenario.events.push_back("close 0");
    RunScenario(scenario);
    // The last wait is the one for the final "close 0", taken after About has been left.
    const headless::ToolkitState& after = headless::Waits().back().state;
    // A closed window keeps its row, with "closed" in place of "open".
    EXPECT_EQ(WindowRow(after, kAboutWindow),
              "INFORMATION 369 249 280 246 closed enabled topmost tool")
        << test.name;
    EXPECT_EQ(WindowRow(after, kMainWindow), kMainAlone) << test.name;
    // Closing the window removes all of its controls.
    EXPECT_TRUE(ControlRows(after, kAboutWindow).empty()) << test.name;
    EXPECT_EQ(ControlRows(after, kMainWindow), OpeningRows()) << test.name;
    EXPECT_EQ(after.started, test.started) << test.name;
    // One wait per event shows that every event, ignored ones included, was waited for and the
    // loop did not end early.
    EXPECT_EQ(headless::Waits().size(), scenario.events.size()) << test.name;
  }
}

// "click 26" opens the site and closes About, and "click 14" opens it again. The rows match the
// first opening, and two windows show that slot 1 was reused rather than added.
TEST(AboutWindowTest, OpensAgainBuiltAnewInTheMiddleOfTheScreen) {
  Scenario scenario;
  scenario.events = {"click 11", "click 26", "click 14",
                     "other",    "click 27", "close 0"};
  RunScenario(scenario);
  const headless::ToolkitState& again = StateAtWait("other");
  EXPECT_EQ(WindowRow(again, kAboutWindow), kAboutOpen);
  EXPECT_EQ(ControlRows(again, kAboutWindow), kAboutRows);
  EXPECT_EQ(again.windows.size(), 2u);
  EXPECT_EQ(headless::ExitState()->started,
            std::vector<std::string>{"https://www.quorvel.example/"});
}

}  // namespace
