// Helper threads on POSIX systems: a detached thread and the flag it sets
// when its work has returned.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/platform.h"

// Runs one piece of work on a detached thread and lets its starter wait for it with a time limit.
// The done and released flags, guarded by the mutex, decide who deletes the Helper: the thread
// when the owner released it first, otherwise ReleaseHelper.
struct platform::Helper {
  Helper(void (*helperWork)(void*), void* helperContext)
      : work(helperWork), context(helperContext) {}
  void (*work)(void*);
  void* context;
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  bool released = false;
};

namespace platform {
namespace {

void RunHelper(Helper* helper) {
  helper->work(helper->context);
  std::unique_lock<std::mutex> lock(helper->mutex);
  helper->done = true;
  helper->returned.notify_all();
  // The owner let go before the work returned, so the thread frees the Helper, unlocking first
  // because the mutex lives inside it.
  if (helper->released) {
    lock.unlock();
    delete helper;
  }
}

}  // namespace

Helper* StartHelper(void (*work)(void* context), void* context) {
  auto* helper = new Helper(work, context);
  try {
    std::thread(RunHelper, helper).detach();
  } catch (const std::system_error&) {
    // No thread started, so nothing else refers to the Helper.
    delete helper;
    return nullptr;
  }
  return helper;
}

bool WaitForHelper(Helper* helper, int milliseconds) {
  std::unique_lock<std::mutex> lock(helper->mutex);
  // True once the work has returned; false when the time ran out first.
  return helper->returned.wait_for(lock,
                                   std::chrono::milliseconds(milliseconds),
                                   [helper] { return helper->done; });
}

void ReleaseHelper(Helper* helper) {
  if (helper == nullptr) {
    return;
  }
  std::unique_lock<std::mutex> lock(helper->mutex);
  if (!helper->done) {
    helper->released = true;
    return;
  }
  lock.unlock();
  delete helper;
}

}  // namespace platform
