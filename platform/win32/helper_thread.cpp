// Helper threads on Windows: CreateThread, waited on through its handle.
// Not std::thread, which would bring a whole POSIX threads layer along.
#include "platform/platform.h"
#include "platform/win32/win32_api.h"

struct platform::Helper {
  HANDLE thread;
};

namespace platform {
namespace {

struct Work {
  void (*work)(void*);
  void* context;
};

DWORD WINAPI RunWork(void* parameter) {
  const Work work = *static_cast<Work*>(parameter);
  delete static_cast<Work*>(parameter);
  work.work(work.context);
  return 0;
}

}  // namespace

Helper* StartHelper(void (*work)(void* context), void* context) {
  auto* parameter = new Work{work, context};
  const HANDLE thread =
      CreateThread(nullptr, 0, RunWork, parameter, 0, nullptr);
  if (thread == nullptr) {
    delete parameter;
    return nullptr;
  }
  return new Helper{thread};
}

bool WaitForHelper(Helper* helper, int milliseconds) {
  return WaitForSingleObject(helper->thread,
                             static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

void ReleaseHelper(Helper* helper) {
  if (helper == nullptr) {
    return;
  }
  // The thread runs on without its handle and ends on its own.
  CloseHandle(helper->thread);
  delete helper;
}

}  // namespace platform
