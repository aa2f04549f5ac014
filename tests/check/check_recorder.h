// What the check reported and how long it asked to sleep, recorded by the
// tests' own definitions of ReportCheckStep, ReportCheckFailure and
// platform::SleepMilliseconds.
#pragma once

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

}  // namespace check_recorder
