// A blocking call that may never return (a name look-up, a proxy
// auto-config script) run on a thread of its own, so that the caller waits
// for it only until its own deadline. A call that outlives the wait goes on
// alone and frees what it holds when it ends; it touches nothing of the
// caller's.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// What call returned, or nothing when passed() turned true first (looked at
// every lookMilliseconds) or no thread could be started.
template <typename Result>
std::optional<Result> CallWithin(std::function<Result()> call,
                                 const std::function<bool()>& passed,
                                 int lookMilliseconds) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result> result;
  };
  const auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, call = std::move(call)] {
      Result result = call();
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = std::move(result);
      shared->done.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (!shared->result && !passed()) {
    shared->done.wait_for(lock, std::chrono::milliseconds(lookMilliseconds));
  }
  return std::exchange(shared->result, std::nullopt);
}

}  // namespace platform
