// Runs the whole program in this process over the in-memory toolkit, in the
// current directory as it stands: a test lays out (or breaks) the data files
// first, for instance with a numbered language file.
#pragma once

#include <string>
#include <vector>

#include "platform/headless/headless_toolkit.h"

struct ProgramRun {
  std::vector<std::string> arguments;  // after the program's name
  std::vector<std::string> events;     // the event script
  int failingFont = 0;
  platform::DisplaySize screen = {1024, 768};
};

// Runs the program to its end and returns the toolkit's state at its exit;
// what it recorded at each wait is in headless::Waits().
headless::ToolkitState RunWholeProgram(const ProgramRun& run);

// A language file whose line n reads "Tn", except lines 42 and 43, which
// end with the separator before a version.
std::vector<std::string> NumberedLanguage();

// Writes language/<name>.txt with the given lines.
void WriteLanguageFile(const std::vector<std::string>& lines,
                       const std::string& name = "English");
