// Checks against a scripted publisher: each reachable outcome, the result
// view with and without a change log, the download role, and silent mode.
#include <gtest/gtest.h>

#include <functional>

#include "check/check_report.h"
#include "check/version_signature.h"
#include "data/tables.h"
#include "resources/program_version.h"
#include "tests/app/scenario.h"
#include "tests/app/window_rows.h"
#include "tests/support/http_answers.h"
#include "tests/support/publisher_key.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_environment.h"
#include "ui/check_display.h"

namespace {

using test_server::Send;

// Number of the main window, used to pick its rows.
constexpr int kMainWindow = 0;
// Download line written into the served version file unless a case gives another.
constexpr char kDownload[] = "http://downloads.quorvel.example/setup.exe";

// A one-step server script: an OK answer carrying the body and its length.
test_server::Script Serving(const std::string& body) {
  return {Send(test_server::OkWithLength(body))};
}

// The server's answer for any path without its own Answer. An unserved version file or change log
// therefore gets a 404.
const test_server::Script kNotFound = {
    Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")};

// Each test gets a fresh temporary folder and scripted server. Answers set within a test last
// until that test ends.
class CheckScenarioTest : public testing::Test {
 protected:
  // A check may write its downloads into the temporary folder, and none may remain after a test.
  void TearDown() override {
    EXPECT_TRUE(test_server::FolderEntries(temporary_.Folder()).empty())
        << "a downloaded file was left behind";
  }

  // The remote version file: latest version, the download address, and the
  // change log's address or "NONE".
  void ServeVersionFile(const std::string& latest,
                        const std::string& changeLog = "NONE",
                        const std::string& download = kDownload) {
    // Three lines in the order the program reads them: latest version, download address, change
    // log address.
    server_.Answer("/version.txt",
                   Serving(latest + "\n" + download + "\n" + changeLog + "\n"));
  }
  std::string ChangeLogUrl() { return server_.Url("/changes.txt"); }

  // The installed version is 101, which the result labels show as "Installed: 1.01". The third
  // line points the check at this server's version file.
  Scenario Against(std::vector<std::string> arguments,
                   std::vector<std::string> events) {
    Scenario scenario;
    scenario.arguments = std::move(arguments);
    scenario.events = std::move(events);
    scenario.localVersion =
        "Quorvel Demo\n101\n" + server_.Url("/version.txt") + "\n";
    return scenario;
  }

  // Counts fetches of the version file. The trailing space in the prefix keeps longer paths such
  // as "/version.txt2" out of the count.
  int VersionRequests() {
    int count = 0;
    for (const std::string& request : server_.Requests()) {
      // The bool adds 0 or 1.
      count += request.starts_with("GET /version.txt ");
    }
    return count;
  }

  test_server::TemporaryDirectoryScope temporary_;
  test_server::ScriptedServer server_{kNotFound};
};

// The rows a failed check leaves in interactive mode: bar full, the close
// button alone enabled, the step it ended at and the outcome's text.
std::vector<std::string> FailedRows(const std::string& status,
                                    const std::string& info) {
  // Button 6 ends disabled ("off") and the bar shows 100, whichever step the check failed at.
  return WithRows(
      OpeningRows(),
      {"6 button 20 231 110 25 | T45 | default | - | - | off",
       "1 groupbox 10 91 280 40 | " + status + " | default | - | - |",
       "3 textbox 15 151 270 60 | " + info + " | default | - | - |",
       "4 progress 15 106 270 15 | - | default | - | - | value=100"});
}

// A case name starts with the outcome number expected. An unserved file gives 1, "1000" gives 3, a
// latest equal to the installed 101 gives 4, and a named but unserved change log gives 5.
TEST_F(CheckScenarioTest, EachOutcomeWithoutAnUpdate) {
  struct OutcomeCase {
    const char* name;
    const char* latest;  // nullptr: the version file is not found
    bool changeLogNamed;
    std::vector<std::string> arguments;
    std::vector<std::string> rows;
  };
  const OutcomeCase cases[] = {
      {"1 download failed",
       nullptr,
       false,
       {},
       FailedRows("T33 T36", "T0\nT9\nT10\nT11")},
      {"3 latest not valid",
       "1000",
       false,
       {},
       FailedRows("T33 T38", "T0\nT15\nT16\nT17")},
      {"4 no update", "101", false, {}, FailedRows("T33 T39", "T18\nT19\nT20")},
      {"5 change log not found",
       "102",
       true,
       {},
       FailedRows("T33 T40", "T0\nT21\nT22\nT23")},
      // Muted mode shows none of it and leaves both buttons disabled.
      {"4 no update, muted",
       "101",
       false,
       {"muted"},
       WithRows(OpeningRows(),
                {"6 button 20 231 110 25 | T45 | default | - | - | off",
                 "7 button 170 231 110 25 | T47 | default | - | - | off"})},
  };
  // The server keeps its answers across cases. The unserved case must stay first, before any
  // version file has been answered.
  for (const OutcomeCase& test : cases) {
    if (test.latest != nullptr) {
      ServeVersionFile(test.latest,
                       test.changeLogNamed ? ChangeLogUrl() : "NONE");
    }
    RunScenario(Against(test.arguments, {"click 6", "close 0"}));
    EXPECT_EQ(ControlRows(StateAtWait("close 0"), kMainWindow), test.rows)
        << test.name;
  }
}

// The result view over the opening layout: texts, labels and buttons.
std::vector<std::string> ResultRows(int frameHeight, int buttonsY) {
  // Without a change log these are 164 and 249; with one they are 371 and 456. Both grow by 207,
  // the 202-high change log group plus its gap.
  std::string y = std::to_string(buttonsY);
  return WithRows(
      OpeningRows(),
      {"6 button 20 " + y + " 110 25 | T46 | default | - | - |",
       "7 button 170 " + y + " 110 25 | T47 | default | - | - |",
       "0 frame 5 81 290 " + std::to_string(frameHeight) +
           " | - | default | - | - |",
       "1 groupbox 10 91 280 40 | T33 T34 | default | - | - |",
       "2 groupbox 10 136 280 102 | T5 | default | - | - |",
       "3 textbox 15 151 270 60 | T27\nT28\nT29\nT30 | default | - | - |",
       "4 progress 15 106 270 15 | - | default | - | - | value=100",
       "12 label 15 213 130 19 | Installed: 1.01 | default | - | 200,150,130 "
       "| sunken",
       "13 label 155 213 130 19 | Latest: 1.02 | default | - | 150,200,130 | "
       "sunken"});
}

// The change log group sits below the info group. Its text has CRLF turned into "\n" and the
// trailing line break dropped.
std::vector<std::string> ResultRowsWithChangeLog(const std::string& text) {
  return WithRows(ResultRows(371, 456),
                  {"8 groupbox 10 243 280 202 | T44 | default | - | - |",
                   "9 textbox 15 258 270 180 | " + text +
                       " | default | - | 102,102,102 |"});
}

// Growing from 279 to 486 high moves the top up by 103, about half the 207 added: 244 to 141 on
// 1024x768, 400 to 297 on 1920x1080, and -139 to -243 with no display.
TEST_F(CheckScenarioTest, ResultViewGrowsTheWindowAboutTheDisplaysMiddle) {
  struct ResultCase {
    const char* name;
    std::vector<std::string> arguments;
    platform::DisplaySize screen;
    const char* changeLog;  // nullptr: "NONE"
    const char* window;
    std::vector<std::string> rows;
    // Defaulted so that only the byte-order-mark case has to give its own first line.
    const char* latest = "102";  // the version file's first line
  };
  // The byte-order-mark case expects the same rows as the plain three-line case, so the mark shows
  // in neither the version nor the change log.
  const ResultCase cases[] = {
      {"no change log",
       {},
       {1024, 768},
       nullptr,
       QUORVEL_MAIN_WINDOW_TITLE " 359 244 300 279 open enabled topmost normal",
       ResultRows(164, 249)},
      {"three lines",
       {},
       {1024, 768},
       "first\r\nsecond\r\nthird\r\n",
       QUORVEL_MAIN_WINDOW_TITLE " 359 141 300 486 open enabled topmost normal",
       ResultRowsWithChangeLog("first\nsecond\nthird")},
      // Files saved by an editor that starts them with a byte-order mark.
      {"version file and change log with a byte-order mark",
       {},
       {1024, 768},
       "\xEF\xBB\xBF"
       "first\r\nsecond\r\nthird\r\n",
       QUORVEL_MAIN_WINDOW_TITLE " 359 141 300 486 open enabled topmost normal",
       ResultRowsWithChangeLog("first\nsecond\nthird"),
       "\xEF\xBB\xBF"
       "102"},
      {"1080 high, no change log",
       {},
       {1920, 1080},
       nullptr,
       QUORVEL_MAIN_WINDOW_TITLE " 807 400 300 279 open enabled topmost normal",
       ResultRows(164, 249)},
      {"1080 high, one line",
       {},
       {1920, 1080},
       "only",
       QUORVEL_MAIN_WINDOW_TITLE " 807 297 300 486 open enabled topmost normal",
       ResultRowsWithChangeLog("only")},
      // Without a display the top edge goes above the screen's edge.
      {"no display",
       {},
       {0, 0},
       nullptr,
       QUORVEL_MAIN_WINDOW_TITLE " 0 -139 300 279 open enabled topmost normal",
       ResultRows(164, 249)},
      {"no display, empty change log",
       {},
       {0, 0},
       "",
       QUORVEL_MAIN_WINDOW_TITLE " 0 -243 300 486 open enabled topmost normal",
       ResultRowsWithChangeLog("")},
      // A found update shows in muted mode as in interactive mode.
      {"muted",
       {"muted"},
       {1024, 768},
       nullptr,
       QUORVEL_MAIN_WINDOW_TITLE " 359 244 300 279 open enabled topmost normal",
       ResultRows(164, 249)},
  };
  for (const ResultCase& test : cases) {
    // A null change log means "NONE", while an empty string still names /changes.txt and serves an
    // empty body.
    ServeVersionFile(test.latest, test.changeLog ? ChangeLogUrl() : "NONE");
    // This answer overrides kNotFound for the rest of the test. Later cases that name no change
    // log never fetch it.
    if (test.changeLog) server_.Answer("/changes.txt", Serving(test.changeLog));
    Scenario scenario = Against(test.arguments, {"click 6", "close 0"});
    // {0, 0} stands for no display, giving the negative top edges above.
    scenario.screen = test.screen;
    RunScenario(scenario);
    const headless::ToolkitState& shown = StateAtWait("close 0");
    EXPECT_EQ(WindowRow(shown, kMainWindow), test.window) << test.name;
    EXPECT_EQ(ControlRows(shown, kMainWindow), test.rows) << test.name;
  }
}

TEST_F(CheckScenarioTest, DownloadRoleOpensTheAddressEachTimeAndStaysOpen) {
  struct DownloadCase {
    const char* download;
    std::vector<std::string> started;
  };
  const DownloadCase cases[] = {
      {kDownload, {kDownload, kDownload}},
  };
  for (const DownloadCase& test : cases) {
    // The first "click 6" checks, and each later one hands the download address to the system: two
    // clicks after the check, two addresses.
    ServeVersionFile("102", "NONE", test.download);
    // A visit to the About window in between leaves the role as it is.
    RunScenario(Against({}, {"click 6", "click 6", "click 11", "click 27",
                             "click 6", "close 0"}));
    const headless::ToolkitState& last = StateAtWait("close 0");
    EXPECT_EQ(last.started, test.started);
    // The result view is unchanged after the downloads and the About visit.
    EXPECT_EQ(ControlRows(last, kMainWindow), ResultRows(164, 249));
  }
  // A single fetch shows that only the first click checked.
  EXPECT_EQ(VersionRequests(), 1);
}

// Without a language file both captions are empty, so the button never
// reaches its download role: every click checks again.
TEST_F(CheckScenarioTest, EqualCaptionsCheckAgainInsteadOfDownloading) {
  // The change log line is "NONE", so only the version file is fetched.
  ServeVersionFile("102");
  Scenario scenario = Against({}, {"click 6", "click 6", "close 0"});
  scenario.language = std::nullopt;
  RunScenario(scenario);
  EXPECT_EQ(VersionRequests(), 2);
  const headless::ToolkitState& last = StateAtWait("close 0");
  EXPECT_TRUE(last.started.empty());
  std::vector<std::string> rows = ControlRows(last, kMainWindow);
  // A second check rewrites labels 12 and 13 in place, keeping 13 rows in all.
  EXPECT_EQ(rows.size(), 13u) << "the labels are replaced, not added";
  // With empty language texts, the label holds only the display form, with no prefix before it.
  EXPECT_EQ(rows.back(),
            "13 label 155 213 130 19 | 1.02 | default | - | 150,200,130 | "
            "sunken");
}

// The argument "1" runs the check before any window opens. The first wait already shows the result
// view.
TEST_F(CheckScenarioTest, SilentModeOpensTheWindowOnlyForAnUpdate) {
  ServeVersionFile("102");
  RunScenario(Against({"1"}, {"click 6", "close 0"}));
  const headless::ToolkitState& opened = headless::Waits().front().state;
  EXPECT_EQ(WindowRow(opened, kMainWindow), QUORVEL_MAIN_WINDOW_TITLE
            " 359 244 300 279 open enabled topmost normal");
  EXPECT_EQ(ControlRows(opened, kMainWindow), ResultRows(164, 249));
  // The single "click 6" started the download, since in silent mode the check has already run.
  EXPECT_EQ(headless::ExitState()->started,
            std::vector<std::string>{kDownload});

  // A latest equal to the installed version leaves no window, no wait and no message at all.
  ServeVersionFile("101");
  RunScenario(Against({"1"}, {}));
  EXPECT_TRUE(headless::Waits().empty());
  EXPECT_TRUE(headless::ExitState()->windows.empty());
  EXPECT_TRUE(headless::ExitState()->messages.empty());
}

// Signed files through the whole program, on the system's own clock: an
// expiring signature is taken until its day and from its own address only,
// and a malformed pin is refused before anything is shown.
TEST_F(CheckScenarioTest, ExpiringAndPinnedSignedFiles) {
  // Its key line becomes the fourth line of the local version file, so the check then expects
  // signed version files.
  const PublisherKey key;
  const std::string url = server_.Url("/version.txt");
  // The hash is 64 copies of 'A'. This address's size has a leading zero, and the next one has no
  // size at all.
  const std::string badSize =
      std::string(kDownload) + "#sha256=" + std::string(64, 'A') + "&size=042";
  const std::string noSize =
      std::string(kDownload) + "#sha256=" + std::string(64, 'A');
  // A signed version file: the usual three lines plus a signature line.
  const auto file = [&](const std::string& download,
                        const std::string& signatureLine) {
    return "102\n" + download + "\nNONE\n" + signatureLine + "\n";
  };
  // Signs the address, latest, download, change log and day together, then appends " until=" and
  // the day.
  const auto until = [&](const std::string& address, const std::string& day,
                         const std::string& download = kDownload) {
    return key.SignatureLine(
               BoundSignedMessage(address, "102", download, "NONE", day)) +
           " until=" + day;
  };
  // A refused file ends like an invalid latest version: outcome 3 at step 3.
  const std::vector<std::string> refused =
      FailedRows("T33 T38", "T0\nT15\nT16\nT17");
  const struct {
    const char* name;
    std::string versionFile;
    bool offered;
    std::string started;  // by the Download button
  } cases[] = {
      {"valid until a future date", file(kDownload, until(url, "9999-12-31")),
       true, kDownload},
      {"expired", file(kDownload, until(url, "2001-01-01")), false, ""},
      {"malformed until", file(kDownload, until(url, "2001-02-29")), false, ""},
      {"served at another address than it names",
       file(kDownload, until(server_.Url("/other.txt"), "9999-12-31")), false,
       ""},
      {"size malformed",
       file(badSize, key.SignatureLine(SignedMessage("102", badSize, "NONE"))),
       false, ""},
      {"pin malformed",
       file(noSize, key.SignatureLine(SignedMessage("102", noSize, "NONE"))),
       false, ""},
  };
  // 2001-02-29 does not exist, since 2001 is not a leap year. The "another address" case signs
  // /other.txt but is served at /version.txt.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    server_.Answer("/version.txt", Serving(test.versionFile));
    // A second click downloads only when the update was offered. A refused check leaves button 6
    // disabled, so nothing starts.
    Scenario scenario = Against({}, {"click 6", "click 6", "close 0"});
    scenario.localVersion =
        "Quorvel Demo\n101\n" + url + "\n" + key.KeyLine() + "\n";
    RunScenario(scenario);
    const headless::ToolkitState& shown = StateAtWait("close 0");
    if (test.offered) {
      EXPECT_EQ(ControlRows(shown, kMainWindow), ResultRows(164, 249));
      EXPECT_EQ(shown.started, std::vector<std::string>{test.started});
    } else {
      EXPECT_EQ(ControlRows(shown, kMainWindow), refused);
      EXPECT_TRUE(shown.started.empty());
    }
  }
}

// The reports called directly: the outcomes no scripted publisher reaches
// (0, 2, 6), step and outcome numbers outside 0 to 6, and the modes in which
// the reports do nothing at all.
struct ReportCase {
  // Copied into ModeParameter: "" is interactive, "muted" muted, "1" silent.
  const char* name;
  const char* mode;
  std::function<void()> report;
  std::vector<std::string> changedRows;  // against the rows below
};

// The controls the reports change, as a check leaves them on its way in:
// both buttons disabled.
const std::vector<std::string> kReportedRows = {
    "1 groupbox 10 91 280 40 | T33 | default | - | - |",
    "3 textbox 15 151 270 60 | T31\nT32 | default | - | - |",
    "4 progress 15 106 270 15 | - | default | - | - | value=0",
    "7 button 170 231 110 25 | T47 | default | - | - | off",
};

// Step n appends T(35+n) to the status group, so step 6 appends T41. Outcome n writes T0 then
// T(6+3n) to T(8+3n), so outcome 2 writes T12 to T14.
TEST(CheckReportTest, StepsAndOutcomesChangeOnlyWhatTheirNumbersName) {
  const std::string kClosable =
      "7 button 170 231 110 25 | T47 | default | - | - |";
  const ReportCase cases[] = {
      {"step 6",
       "",
       [] { ReportCheckStep(6, 95); },
       {"1 groupbox 10 91 280 40 | T33 T41 | default | - | - |",
        "4 progress 15 106 270 15 | - | default | - | - | value=95"}},
      {"step 7 moves the bar only",
       "",
       [] { ReportCheckStep(7, 55); },
       {"4 progress 15 106 270 15 | - | default | - | - | value=55"}},
      {"step -1 moves the bar only",
       "",
       [] { ReportCheckStep(-1, 5); },
       {"4 progress 15 106 270 15 | - | default | - | - | value=5"}},
      {"outcome 0 after step 0",
       "",
       [] {
         ReportCheckStep(0, 0);
         ReportCheckFailure(0);
       },
       {"1 groupbox 10 91 280 40 | T33 T35 | default | - | - |",
        "3 textbox 15 151 270 60 | T0\nT6\nT7\nT8 | default | - | - |",
        "4 progress 15 106 270 15 | - | default | - | - | value=100",
        kClosable}},
      {"outcome 2",
       "",
       [] { ReportCheckFailure(2); },
       {"3 textbox 15 151 270 60 | T0\nT12\nT13\nT14 | default | - | - |",
        "4 progress 15 106 270 15 | - | default | - | - | value=100",
        kClosable}},
      {"outcome 6",
       "",
       [] { ReportCheckFailure(6); },
       {"3 textbox 15 151 270 60 | T0\nT24\nT25\nT26 | default | - | - |",
        "4 progress 15 106 270 15 | - | default | - | - | value=100",
        kClosable}},
      {"outcome 7 leaves the text",
       "",
       [] { ReportCheckFailure(7); },
       {"4 progress 15 106 270 15 | - | default | - | - | value=100",
        kClosable}},
      {"outcome -1 leaves the text",
       "",
       [] { ReportCheckFailure(-1); },
       {"4 progress 15 106 270 15 | - | default | - | - | value=100",
        kClosable}},
      {"muted",
       "muted",
       [] {
         ReportCheckStep(3, 60);
         ReportCheckFailure(3);
       },
       {}},
      {"silent",
       "1",
       [] {
         ReportCheckStep(3, 60);
         ReportCheckFailure(3);
       },
       {}},
  };
  // Builds by hand the four controls the reports touch, with no program running, starting from a
  // fresh toolkit and tables each case.
  for (const ReportCase& test : cases) {
    headless::ConfigureToolkit({});
    ResetTables();
    std::vector<std::string> language = NumberedLanguage();
    // The numbered language is copied over the start of LanguageTable, which must hold at least as
    // many entries.
    std::copy(language.begin(), language.end(), LanguageTable.begin());
    ModeParameter = test.mode;
    using platform::ControlKind;
    platform::OpenWindow(kMainWindow, "Quorvel v.1.01", 300, 261,
                         platform::WindowStyle::kNormal);
    platform::CreateControl(kMainWindow, 1, ControlKind::kGroupBox, 10, 91, 280,
                            40, "T33", false);
    platform::CreateControl(kMainWindow, 3, ControlKind::kTextBox, 15, 151, 270,
                            60, "T31\nT32", false);
    platform::CreateControl(kMainWindow, 4, ControlKind::kProgress, 15, 106,
                            270, 15, "", false);
    platform::CreateControl(kMainWindow, 7, ControlKind::kButton, 170, 231, 110,
                            25, "T47", false);
    // Disabled first, so the cases that show kClosable prove a failure enables it again.
    platform::EnableControl(7, false);
    test.report();
    EXPECT_EQ(ControlRows(headless::State(), kMainWindow),
              WithRows(kReportedRows, test.changedRows))
        << test.name;
  }
  // ModeParameter is global, so the last case's "1" would otherwise carry into later tests.
  ModeParameter.clear();
}

}  // namespace
