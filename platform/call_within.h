// A blocking call that may never return (a name look-up, a proxy
// auto-config script) run on a helper thread, so that the caller waits for
// it only until its own deadline. A call that outlives the wait goes on
// alone and frees what it holds when it ends; it touches nothing of the
// caller's.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include "platform/platform.h"

namespace platform {

// What call returned, or nothing when passed() turned true first (looked at
// every lookMilliseconds) or no thread could be started.
template <typename Result>
std::optional<Result> CallWithin(std::function<Result()> call,
                                 const std::function<bool()>& passed,
                                 int lookMilliseconds) {
  // Held by the caller and the helper; the last to let go frees it.
  struct Job {
    explicit Job(std::function<Result()> work) : call(std::move(work)) {}
    std::function<Result()> call;
    std::optional<Result> result;
    std::atomic<int> holders{2};
    void LetGo() {
      if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
      }
    }
  };
  auto* job = new Job(std::move(call));
  Helper* helper = StartHelper(
      [](void* context) {
        auto* running = static_cast<Job*>(context);
        running->result = running->call();
        running->LetGo();
      },
      job);
  if (helper == nullptr) {
    delete job;
    return std::nullopt;
  }
  std::optional<Result> result;
  for (;;) {
    // Once the helper has returned, its result is whole.
    if (WaitForHelper(helper, lookMilliseconds)) {
      result = std::move(job->result);
      break;
    }
    if (passed()) {
      break;
    }
  }
  ReleaseHelper(helper);
  job->LetGo();
  return result;
}

}  // namespace platform
