/*
 * Builds a scratch current directory holding the scenario's language and local version files, then
 * runs the whole program in it. StateAtWait then finds the toolkit state recorded at a chosen wait
 * of that run.
 */
#include "tests/app/scenario.h"

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

void RunScenario(const Scenario& scenario) {
  // Declared first so it outlives the program run that reads the files written below.
  test_server::ScratchDirectory directory;
  if (scenario.language) {
    WriteLanguageFile(*scenario.language, scenario.languageFileName);
  }
  if (scenario.localVersion) {
    test_server::WriteWholeFile("localversion.txt", *scenario.localVersion);
  }
  RunWholeProgram({.arguments = scenario.arguments,
                   .events = scenario.events,
                   .failingFont = scenario.failingFont,
                   .screen = scenario.screen});
}

const headless::ToolkitState& StateAtWait(const std::string& event,
                                          int occurrence) {
  for (const headless::WaitRecord& wait : headless::Waits()) {
    // occurrence counts down only on matching events, and is compared before the decrement, so
    // occurrence 1 returns the second wait for that event.
    if (wait.event == event && occurrence-- == 0) return wait.state;
  }
  ADD_FAILURE() << "no wait for " << event;
  // A static empty state gives the returned reference something to bind to after the failure is
  // recorded.
  static const headless::ToolkitState kNone;
  return kNone;
}
