// Start-up in each run mode: which message box, if any, and whether the main
// window opens.
#include <gtest/gtest.h>

#include "tests/app/scenario.h"
#include "tests/app/window_rows.h"

namespace {

struct StartupCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* languageFile;  // nullptr: none
  bool localVersionFile;
  int failingFont;
  std::vector<std::string> messages;
  bool windowOpens;
};

const StartupCase kStartupCases[] = {
    // Interactive mode reports each failure, titled by language line 0.
    {"interactive_no_local_version",
     {},
     "English",
     false,
     0,
     {"T0 | T1"},
     false},
    {"interactive_title_font_fails",
     {},
     "English",
     true,
     1,
     {"T0 | T2"},
     false},
    {"interactive_version_font_fails",
     {},
     "English",
     true,
     2,
     {"T0 | T3"},
     false},
    {"interactive_about_font_fails",
     {},
     "English",
     true,
     3,
     {"T0 | T4"},
     false},
    // Without a language file the box has no title at all, and no text.
    {"interactive_no_files", {}, nullptr, false, 0, {"(no title) | "}, false},
    {"interactive_no_language_font_fails",
     {},
     nullptr,
     true,
     2,
     {"(no title) | "},
     false},
    // An empty first parameter is interactive mode, and names the language.
    {"empty_mode_then_german",
     {"", "German"},
     "German",
     false,
     0,
     {"T0 | T1"},
     false},
    {"interactive_opens_window", {}, "English", true, 0, {}, true},
    // Muted mode: any other first parameter; nothing is reported.
    {"muted_no_local_version", {"German"}, "English", false, 0, {}, false},
    {"muted_font_fails", {"quiet"}, "English", true, 2, {}, false},
    {"muted_zero_one_opens_window", {"01"}, "English", true, 0, {}, true},
    // Silent mode: nothing reported; the check comes before any window.
    {"silent_no_local_version", {"1"}, "English", false, 0, {}, false},
    {"silent_font_fails", {"1", "German"}, "German", true, 3, {}, false},
    {"silent_failed_check_opens_nothing", {"1"}, "English", true, 0, {}, false},
};

class StartupTest : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, ReportsAndOpensAsTheModeSays) {
  const StartupCase& test = GetParam();
  Scenario scenario;
  scenario.arguments = test.arguments;
  if (test.languageFile == nullptr) {
    scenario.language = std::nullopt;
  } else {
    scenario.languageFileName = test.languageFile;
  }
  if (!test.localVersionFile) scenario.localVersion = std::nullopt;
  scenario.failingFont = test.failingFont;
  scenario.events = {"close 0"};
  RunScenario(scenario);

  ASSERT_TRUE(headless::ExitState().has_value());
  const headless::ToolkitState& exit = *headless::ExitState();
  EXPECT_EQ(MessageRows(exit), test.messages);
  EXPECT_EQ(!headless::Waits().empty(), test.windowOpens);
  // Shutdown leaves no window open and no control behind.
  for (const headless::WindowState& window : exit.windows) {
    EXPECT_FALSE(window.open) << window.number;
  }
  EXPECT_TRUE(exit.controls.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, StartupTest, testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return info.param.name; });

// An empty line 0 is an empty title, not a missing one.
TEST(StartupMessageTest, EmptyLanguageLineZeroGivesAnEmptyTitle) {
  Scenario scenario;
  scenario.language = std::vector<std::string>{"", "Cannot open the file"};
  scenario.localVersion = std::nullopt;
  RunScenario(scenario);
  EXPECT_EQ(MessageRows(*headless::ExitState()),
            std::vector<std::string>{" | Cannot open the file"});
}

// A key line that holds no key, or a key in the wrong place, ends start-up as
// a missing local version file does: a typo never falls back to unsigned
// checks. Ordinary text on line 3 and after it is no key at all.
TEST(StartupMessageTest, AMistypedKeyEndsStartUp) {
  const std::string key = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  const std::string head =
      std::string("Quorvel Demo\r\n101\r\n") + kUnreachableUrl + "\r\n";
  const struct {
    const char* name;
    std::string afterLine2;
    bool starts;
  } cases[] = {
      {"no key", "", true},
      {"key", "ed25519:" + key + "\r\n", true},
      {"prefix in capitals", "ED25519:" + key + "\r\n", true},
      {"prefix in mixed case", "Ed25519:" + key + "\r\n", true},
      {"ordinary text", "Licensed to Example Ltd.\r\nSee ed25519 docs\r\n",
       true},
      {"two keys", "ed25519:" + key + " ED25519:" + key + "\r\n", true},
      {"four keys",
       "ed25519:" + key + " ed25519:" + key + " ed25519:" + key +
           " ed25519:" + key + "\r\n",
       true},
      {"five keys",
       "ed25519:" + key + " ed25519:" + key + " ed25519:" + key +
           " ed25519:" + key + " ed25519:" + key + "\r\n",
       false},
      {"two blanks between keys",
       "ed25519:" + key + "  ed25519:" + key + "\r\n", false},
      {"blank after the key", "ed25519:" + key + " \r\n", false},
      {"short key", "ed25519:c2hvcnQ=\r\n", false},
      {"short key, capitals", "ED25519:c2hvcnQ=\r\n", false},
      {"blank before the key", " ed25519:" + key + "\r\n", false},
      {"tab before the key", "\tEd25519:" + key + "\r\n", false},
      {"key without its prefix", key + "\r\n", false},
      {"key on line 4", "\r\ned25519:" + key + "\r\n", false},
      {"key on line 4 after text", "Example\r\n  ED25519:" + key, false},
      {"key far down",
       [&] {
         std::string lines;
         for (int i = 0; i < 300; ++i) lines += "text\n";
         return lines + "ed25519:" + key + "\n";
       }(),
       false},
  };
  for (const auto& c : cases) {
    for (const char* mode : {"", "muted"}) {
      Scenario scenario;
      scenario.arguments = {mode};
      scenario.localVersion = head + c.afterLine2;
      scenario.events = {"close 0"};
      RunScenario(scenario);
      const bool interactive = std::string(mode).empty();
      EXPECT_EQ(MessageRows(*headless::ExitState()),
                c.starts || !interactive ? std::vector<std::string>{}
                                         : std::vector<std::string>{"T0 | T1"})
          << c.name << ", mode " << mode;
      EXPECT_EQ(headless::Waits().empty(), !c.starts)
          << c.name << ", mode " << mode;
    }
  }
}

}  // namespace
