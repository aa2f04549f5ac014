// The command line that hands a web address to its scheme's handler, from
// the handler's registered command.
#pragma once

#include <string>

namespace platform::win32 {

// command with its parameters filled in as the shell fills them for one
// address: "%1" and "%L" (either case) stand for the address, "%%" for a
// "%", any other parameter for nothing; a command that has no place for the
// address gets it appended in double quotes. The address, a plain web
// address, holds no blank or double quote, so it stays one argument.
std::string HandlerCommandLine(const std::string& command,
                               const std::string& address);

}  // namespace platform::win32
