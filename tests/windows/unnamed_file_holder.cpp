// Holds an unnamed file until killed: makes one in the folder of its first
// argument, writes to it, sets the event named by its second argument, and
// sleeps. The services test kills it and looks at what stayed behind.
#include "platform/platform.h"
#include "platform/win32/win32_api.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  platform::File* file = platform::CreateUnnamedFile(argv[1]);
  if (file == nullptr || !platform::WriteFileBytes(file, "partial", 7)) {
    return 1;
  }
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
  if (ready == nullptr || !SetEvent(ready)) {
    return 1;
  }
  Sleep(INFINITE);
  return 0;
}
