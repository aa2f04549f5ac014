/*
 * Runs the program in this process over the headless toolkit and builds numbered language files.
 * RunWholeProgram configures the toolkit from a ProgramRun, builds an argv whose first entry is
 * "quorvel", passes it to platform::StartProcess and then calls RunProgram. It returns the
 * toolkit's exit state, or a default-built one when there is none. The language file is written
 * under language/ in the current directory.
 */
#include "tests/support/whole_program.h"

#include <filesystem>

#include "app/program_run.h"
#include "tests/support/test_environment.h"

headless::ToolkitState RunWholeProgram(const ProgramRun& run) {
  headless::ConfigureToolkit({.events = run.events,
                              .screen = run.screen,
                              .failingFont = run.failingFont,
                              .statePath = ""});
  std::vector<std::string> arguments = {"quorvel"};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // argv ends with a null pointer and points into the strings of arguments, so arguments is left
  // unchanged from here on.
  argv.push_back(nullptr);
  platform::StartProcess(static_cast<int>(arguments.size()), argv.data());
  RunProgram();
  return headless::ExitState().value_or(headless::ToolkitState{});
}

std::vector<std::string> NumberedLanguage() {
  std::vector<std::string> lines;
  for (int n = 0; n <= 50; ++n) {
    lines.emplace_back("T");
    lines.back().append(std::to_string(n));
  }
  lines[42] = "Installed: ";
  lines[43] = "Latest: ";
  return lines;
}

void WriteLanguageFile(const std::vector<std::string>& lines,
                       const std::string& name) {
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\n");
  test_server::WriteWholeFile(
      std::filesystem::path("language") / (name + ".txt"), bytes);
}
