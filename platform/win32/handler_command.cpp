/*
 * Builds a handler's command line by scanning its registered command once, filling each parameter
 * after a '%' and appending the quoted address when no parameter took it.
 */
#include "platform/win32/handler_command.h"

#include <cstddef>

namespace platform::win32 {

std::string HandlerCommandLine(const std::string& command,
                               const std::string& address) {
  std::string line;
  bool addressPlaced = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    // A '%' that ends the command has no parameter after it and is copied as is.
    if (command[i] != '%' || i + 1 == command.size()) {
      line += command[i];
      continue;
    }
    const char parameter = command[++i];
    if (parameter == '1' || parameter == 'L' || parameter == 'l') {
      line += address;
      addressPlaced = true;
    } else if (parameter == '%') {
      line += '%';
    }
  }
  if (!addressPlaced) line += " \"" + address + '"';
  return line;
}

}  // namespace platform::win32
