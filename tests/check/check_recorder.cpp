#include "tests/check/check_recorder.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "check/check_report.h"
#include "platform/platform.h"

namespace check_recorder {
namespace {

std::vector<std::string> reports;
std::vector<int> sleeps;
std::optional<std::int64_t> utcSeconds;
int actionStep = -1;
std::function<void()> stepAction;

// Pauses as long as the check's own are recorded, not slept, so that a test
// of a whole check takes no longer than its downloads. Shorter ones (retry
// pauses) are slept, so that retry loops do not spin.
constexpr int kLongestSleptMilliseconds = 100;

}  // namespace

std::vector<std::string> Reports() { return reports; }
std::vector<int> Sleeps() { return sleeps; }
void Clear() {
  reports.clear();
  sleeps.clear();
  utcSeconds.reset();
}

void SetUtcSeconds(std::int64_t seconds) { utcSeconds = seconds; }

void OnStep(int step, std::function<void()> action) {
  actionStep = step;
  stepAction = std::move(action);
}

}  // namespace check_recorder

void ReportCheckStep(int step, int percent) {
  check_recorder::reports.push_back("step " + std::to_string(step) + " " +
                                    std::to_string(percent));
  if (step == check_recorder::actionStep && check_recorder::stepAction) {
    check_recorder::stepAction();
  }
}

void ReportCheckFailure(int outcome) {
  check_recorder::reports.push_back("failure " + std::to_string(outcome));
}

// The backend's clock goes with its sleep; the standard one serves the same.
std::int64_t platform::MonotonicSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t platform::MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t platform::UtcSeconds() {
  return check_recorder::utcSeconds.value_or(
      std::chrono::duration_cast<std::chrono::seconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count());
}

void platform::SleepMilliseconds(int milliseconds) {
  check_recorder::sleeps.push_back(milliseconds);
  if (milliseconds < check_recorder::kLongestSleptMilliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}
