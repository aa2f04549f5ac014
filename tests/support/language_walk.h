// What the language fit tests of both toolkits share: the shipped language
// files, the tables a language is laid out with, and the walk through every
// state of the main window, each control checked as its text changes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "check/check_report.h"
#include "data/language_file.h"
#include "data/tables.h"
#include "ui/check_display.h"
#include "ui/language_texts.h"
#include "ui/main_window.h"
#include "ui/window_numbers.h"

namespace language_walk {

// The names of the files in language/ (run from the source folder). Asked
// for while the tests are listed, before any runs: a folder it cannot read
// ends the program with a line that says so, where a thrown error would end
// it before the test runner's output is flushed.
inline std::vector<std::string> LanguageNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry("language", error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->path().extension() == ".txt") {
      names.push_back(entry->path().stem().string());
    }
  }
  if (error || names.empty()) {
    const std::string why = error ? error.message() : "none there";
    std::fprintf(stderr,
                 "no language files in %s/language (%s): run from the "
                 "source folder\n",
                 std::filesystem::current_path(error).string().c_str(),
                 why.c_str());
    std::exit(1);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The language's name as a test's name, which takes letters, digits and
// underscores only.
inline std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The tables for laying language out: its file loaded, an update with a
// change log as publishers write them today, in UTF-8 and any script.
inline void LoadLanguage(const std::string& language) {
  ResetTables();
  ModeParameter = "";  // interactive: every step and failure is shown
  LanguageName = language;
  LoadLanguageFile();
  ASSERT_FALSE(LanguageTable[kCheckCaptionLine].empty())
      << "language/" << language << ".txt did not load";
  LocalVersionInfo = {"Quorvel Demo", "100", "", ""};
  RemoteVersionInfo = {"101", "https://example.com/release.html",
                       "https://example.com/changes.txt", ""};
  ChangeLog[0] = "Version 1.01 \xE2\x80\x94 caf\xC3\xA9, na\xC3\xAFve";
  ChangeLog[1] =
      "\xD0\x98\xD1\x81\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5"
      "\xD0\xBD\xD1\x8B \xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB8";
  ChangeLog[2] = "\xE4\xBF\xAE\xE5\xA4\x8D\xE4\xBA\x86\xE9\x94\x99\xE8\xAF\xAF";
  ChangeLogCount = 3;
}

// Opens the main window (shown by show) and passes it through opening,
// every check step, every failed outcome and the result view, handing each
// control whose text changed to check with its name.
template <typename Show, typename Check>
void WalkEveryState(Show show, Check check) {
  OpenMainWindow();
  show();
  check(kActionButton, "ActionButton");
  check(kCloseButton, "CloseButton");
  check(kStatusBox, "StatusBox");
  check(kInfoBox, "InfoBox");
  check(kInfoText, "InfoText");
  for (int step = 0; step <= 6; ++step) {
    ReportCheckStep(step, 0);
    check(kStatusBox, "StatusBox");
  }
  for (int outcome = 0; outcome <= kLastOutcome; ++outcome) {
    ReportCheckFailure(outcome);
    check(kInfoText, "InfoText");
  }
  ShowUpdateResult();
  check(kStatusBox, "StatusBox");
  check(kInfoText, "InfoText");
  check(kActionButton, "ActionButton");
  check(kInstalledVersionLabel, "InstalledVersionLabel");
  check(kLatestVersionLabel, "LatestVersionLabel");
  check(kChangeLogBox, "ChangeLogBox");
  check(kChangeLogText, "ChangeLogText");
}

}  // namespace language_walk
