// Handing a text to the system: start it as a program, or open it with the
// desktop's default handler. Nothing waits for what is started; GLib's main
// loop reaps each child once it ends.
#include <glib.h>
#include <spawn.h>
#include <sys/stat.h>

#include <cstdio>
#include <string_view>

#include <string>
#include <vector>

#include "platform/letter_case.h"
#include "platform/platform.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kElfMagic =
    "\x7f"
    "ELF";
constexpr std::string_view kScriptMagic = "#!";
// Read, write and run for the user alone, who already owns the folder.
constexpr mode_t kVerifiedFileMode = 0700;

// The program part of a command line as Windows reads one: up to the closing
// double quote when it begins with one, else up to the first blank.
std::string ProgramOfCommandLine(const std::string& commandLine) {
  if (!commandLine.empty() && commandLine.front() == '"') {
    std::size_t closing = commandLine.find('"', 1);
    return commandLine.substr(
        1, closing == std::string::npos ? std::string::npos : closing - 1);
  }
  return commandLine.substr(0, commandLine.find(' '));
}

void ForgetChild(GPid child, gint, gpointer) { g_spawn_close_pid(child); }

// Starts the program with the given arguments (the first being its name);
// searchPath looks the name up on PATH as a shell would.
bool Spawn(const std::vector<std::string>& arguments, bool searchPath,
           const std::string* workingDirectory) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (workingDirectory != nullptr) {
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory->c_str());
  }
  pid_t child = 0;
  int failure = searchPath ? posix_spawnp(&child, argv[0], &actions, nullptr,
                                          argv.data(), environ)
                           : posix_spawn(&child, argv[0], &actions, nullptr,
                                         argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) return false;
  g_child_watch_add(child, ForgetChild, nullptr);
  return true;
}

// The desktop's opener, given text as its one argument and no shell: text
// cannot add options or commands.
bool OpenWithDesktop(const std::string& text,
                     const std::string* workingDirectory) {
  return Spawn({"xdg-open", text}, true, workingDirectory) ||
         Spawn({"gio", "open", text}, true, workingDirectory);
}

// Whether the file at path is one the system runs itself: an ELF file (an
// AppImage is one) or a script that names its interpreter.
bool IsProgramFile(const std::string& path) {
  char start[4] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const std::size_t count = std::fread(start, 1, sizeof start, file);
  std::fclose(file);
  const std::string_view read(start, count);
  return read.substr(0, kElfMagic.size()) == kElfMagic ||
         read.substr(0, kScriptMagic.size()) == kScriptMagic;
}

}  // namespace

bool StartProgram(const std::string& commandLine) {
  std::string program = ProgramOfCommandLine(commandLine);
  if (program.empty()) return false;
  return Spawn({program}, false, nullptr);
}

bool OpenWithDefaultHandler(const std::string& text,
                            const std::string* workingDirectory) {
  // A folder named with Windows' separator does not exist here; the address
  // still opens, from the current directory.
  if (workingDirectory != nullptr &&
      !g_file_test(workingDirectory->c_str(), G_FILE_TEST_IS_DIR)) {
    workingDirectory = nullptr;
  }
  return OpenWithDesktop(text, workingDirectory);
}

bool StartVerifiedFile(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/'));
  if (chmod(path.c_str(), kVerifiedFileMode) != 0) return false;
  return IsProgramFile(path) ? Spawn({path}, false, &folder)
                             : OpenWithDesktop(path, &folder);
}

bool OpenWebAddress(const std::string& address) {
  // Without a scheme xdg-open would take the text as a file name.
  return !WebScheme(address).empty() && OpenWithDesktop(address, nullptr);
}

}  // namespace platform
