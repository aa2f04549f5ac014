#include "app/program_run.h"

#include "app/banner.h"
#include "app/command_line.h"
#include "app/fonts.h"
#include "app/startup_messages.h"
#include "check/http_fetch.h"
#include "check/proxy_choice.h"
#include "check/update_check.h"
#include "check/version_signature.h"
#include "data/language_file.h"
#include "data/local_version_file.h"
#include "data/run_mode.h"
#include "data/tables.h"
#include "ui/language_texts.h"
#include "ui/main_window.h"
#include "ui/window_numbers.h"
#include "ui/window_resources.h"

namespace {

void ReadCommandLine() {
  CommandLineParameters parameters =
      SplitCommandLine(platform::CommandLineText());
  ModeParameter = parameters.mode;
  LanguageName = parameters.language;  // already "English" when empty
}

// Loads localversion.txt; false when it cannot be opened or its key is
// mistyped. A key line that holds no key, or a key written on a later line,
// never falls back to unsigned checks.
bool LoadLocalVersionWithItsKey() {
  bool keyOnALaterLine = false;
  const bool loaded = LoadLocalVersionFile([&](const std::string& line) {
                        keyOnALaterLine = keyOnALaterLine || LooksLikeKey(line);
                      }) == 1;
  return loaded && !keyOnALaterLine && LocalKeyUsable();
}

// Start-up in its order; true when it got as far as opening the main window
// (which is open still when this returns), false when it ended earlier.
bool StartUpAndRun() {
  platform::StartToolkit();
  // The desktop's proxy settings count before the environment's.
  UseDesktopProxySettings(&platform::DesktopProxyFor);
  ResetTables();
  ReadCommandLine();
  LoadLanguageFile();
  if (!LoadLocalVersionWithItsKey()) {
    ShowStartupFailure(kLocalVersionFileMissingLine);
    return false;
  }
  if (!CreateFonts()) return false;
  DecodeBanner();
  if (IsSilentMode() && RunUpdateCheck() == 0) return false;
  RunMainWindow();
  return true;
}

// The same for every way a run ends. No file is open any more: each reader
// closes its file before it returns.
void ShutDown(bool mainWindowOpen) {
  EndNetwork();
  if (mainWindowOpen) platform::CloseWindow(kMainWindow);
  ReleaseBanner();
  ReleaseFonts();
  platform::EndToolkit();
}

}  // namespace

void RunProgram() { ShutDown(StartUpAndRun()); }
