/*
 * Hands a text to the system as a program first, else to its default handler, and passes web
 * addresses through the unsigned-address rule again.
 */
#include "ui/start_or_open.h"

#include "check/download_address.h"
#include "platform/platform.h"

std::string ProgramCommandLine(const std::string& text) {
  // An empty text becomes a bare pair of quotes; C:\a b\x.exe becomes "C:\a b\x.exe".
  return !text.empty() && text[0] == '"' ? text : '"' + text + '"';
}

std::optional<std::string> DocumentFolder(const std::string& text) {
  std::size_t lastBackslash = text.rfind('\\');
  // A backslash at index 0 yields no folder, so \x.msi opens without one.
  if (lastBackslash == std::string::npos || lastBackslash == 0) {
    return std::nullopt;
  }
  return text.substr(0, lastBackslash + 1);
}

void StartOrOpen(const std::string& text) {
  if (platform::StartProgram(ProgramCommandLine(text))) return;
  // Reached only when starting it as a program failed.
  std::optional<std::string> folder = DocumentFolder(text);
  platform::OpenWithDefaultHandler(text, folder ? &*folder : nullptr);
}

void OpenWebAddress(const std::string& address) {
  // Checked again where it leaves the program: nothing else may take this
  // way past the rule.
  if (IsSafeWebAddress(address)) platform::OpenWebAddress(address);
}
