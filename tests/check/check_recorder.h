// What the check reported and how long it asked to sleep, recorded by the
// tests' own definitions of ReportCheckStep, ReportCheckFailure and
// platform::SleepMilliseconds; and a calendar clock a test can set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace check_recorder {

// "step 2 40" and "failure 3", in order.
std::vector<std::string> Reports();
// Every sleep's milliseconds, in order.
std::vector<int> Sleeps();
void Clear();
// Runs action each time step is reported, until set again (an empty action:
// none). Stands in for another process acting while a check runs.
void OnStep(int step, std::function<void()> action);

// platform::UtcSeconds() answers seconds from now on; Clear() returns it to
// the system's clock.
void SetUtcSeconds(std::int64_t seconds);

}  // namespace check_recorder
