// The contract's driver for the in-memory toolkit: input is script lines,
// appended as it is made, and state is read from the toolkit's records.
#include "platform/headless/toolkit_core.h"
#include "tests/toolkit/toolkit_driver.h"

namespace toolkit_driver {
namespace {

void AppendScriptLine(const std::string& line) {
  bool error = false;
  std::optional<headless::ScriptEvent> event =
      headless::ParseScriptLine(line, error);
  if (event) headless::TheToolkit().script.push_back(*event);
}

}  // namespace

bool Start() {
  headless::ConfigureToolkit({});
  platform::StartToolkit();
  return true;
}

void End() { platform::EndToolkit(); }

void Click(int control) {
  AppendScriptLine(std::string("click ").append(std::to_string(control)));
}

void RequestClose(int window) {
  AppendScriptLine(std::string("close ").append(std::to_string(window)));
}

bool ControlExists(int control) {
  return headless::FindControl(control) != nullptr;
}

int ProgressValue(int control) {
  const headless::ControlState* state = headless::FindControl(control);
  return state != nullptr ? state->value : -1;
}

// The in-memory toolkit keeps the bytes and shows nothing.
std::optional<std::string> ShownText(int) { return std::nullopt; }

}  // namespace toolkit_driver
