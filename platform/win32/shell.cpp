// Message boxes, the primary display, and handing texts to the system.
#include <vector>

#include "platform/letter_case.h"
#include "platform/platform.h"
#include "platform/shown_encoding.h"
#include "platform/win32/dpi.h"
#include "platform/win32/handler_command.h"
#include "platform/win32/shown_text.h"
#include "platform/win32/toolkit_state.h"
// clang-format off
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
// clang-format on

namespace platform {
namespace {

// Far more than any registered handler command holds.
constexpr DWORD kMostHandlerCommandBytes = 4096;

BOOL CALLBACK NotePrimaryDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM found) {
  MONITORINFO information{};
  information.cbSize = sizeof information;
  if (GetMonitorInfoA(monitor, &information) &&
      (information.dwFlags & MONITORINFOF_PRIMARY) != 0) {
    const RECT& area = information.rcMonitor;
    *reinterpret_cast<DisplaySize*>(found) = {area.right - area.left,
                                              area.bottom - area.top};
    return FALSE;
  }
  return TRUE;
}

// ShellExecute and the association queries may hand a web address or a
// lookup to a COM handler. Started here, not with the toolkit, so that COM
// is loaded only by a program that opens something.
void StartCom() {
  if (!win32::TheToolkit().comStarted) {
    win32::TheToolkit().comStarted = SUCCEEDED(CoInitializeEx(
        nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  }
}

// Starts commandLine in a normal window, not waited for; in folder, or in
// the current directory when folder is null.
bool StartCommandLine(const std::string& commandLine, const char* folder) {
  // CreateProcessA may write into the command line it is given.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, nullptr, folder, &startup,
                      &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace

void ShowMessageBox(const std::string* title, const std::string& text) {
  const std::wstring shownText = win32::ShownText(text, Lines::kSeveral);
  const std::wstring shownTitle =
      title != nullptr ? win32::ShownText(*title, Lines::kOne) : std::wstring();
  // Read right to left as a whole when its text starts in such a script.
  const UINT order = ReadsRightToLeft(text) ? MB_RTLREADING : 0;
  MessageBoxW(nullptr, shownText.c_str(),
              title != nullptr ? shownTitle.c_str() : nullptr,
              MB_OK | MB_SETFOREGROUND | order);
}

// In 96-DPI pixels, as the windows are laid out: the display's pixels scaled
// back by the system DPI, which is the primary display's.
DisplaySize PrimaryDisplaySize() {
  DisplaySize size{0, 0};
  EnumDisplayMonitors(nullptr, nullptr, NotePrimaryDisplay,
                      reinterpret_cast<LPARAM>(&size));
  const UINT dpi = win32::SystemDpi();
  return {win32::ToDesignPixels(size.width, dpi),
          win32::ToDesignPixels(size.height, dpi)};
}

bool StartProgram(const std::string& commandLine) {
  return StartCommandLine(commandLine, nullptr);
}

bool OpenWithDefaultHandler(const std::string& text,
                            const std::string* workingDirectory) {
  StartCom();
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(
      nullptr, nullptr, text.c_str(), nullptr,
      workingDirectory != nullptr ? workingDirectory->c_str() : nullptr,
      SW_SHOWNORMAL));
  // ShellExecute reports success as a value above 32.
  return result > 32;
}

bool StartVerifiedFile(const std::string& path) {
  const std::string folder = path.substr(0, path.find_last_of("\\/"));
  StartCom();
  // "open" lets the system ask for elevation where an installer needs it and
  // give an .msi to its handler.
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(
      nullptr, "open", path.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
  return result > 32;
}

bool OpenWebAddress(const std::string& address) {
  const std::string scheme(WebScheme(address));
  if (scheme.empty()) return false;
  // The handler's own command, started here: ShellExecute, even given the
  // scheme's class, takes the address as a file name when a file of that
  // name exists (Wine looks in the program's folder as well), so a folder
  // named "http:" planted there leads it to a program.
  StartCom();
  char command[kMostHandlerCommandBytes];
  DWORD size = sizeof command;
  if (AssocQueryStringA(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, scheme.c_str(),
                        "open", command, &size) != S_OK) {
    return false;
  }
  // Started in the system folder, which only administrators can write to:
  // a handler that looks for a file of the address's name itself (Wine's
  // does) finds none planted.
  char systemFolder[MAX_PATH];
  const UINT folderLength = GetSystemDirectoryA(systemFolder, MAX_PATH);
  if (folderLength == 0 || folderLength >= MAX_PATH) return false;
  return StartCommandLine(win32::HandlerCommandLine(command, address),
                          systemFolder);
}

}  // namespace platform
