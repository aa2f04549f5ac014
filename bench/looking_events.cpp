// The in-memory toolkit's events for quorvel-download: no event ever comes,
// and every wait notes how long the program went without looking for one.
#include <chrono>
#include <string>

#include "bench/looking_events.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point lastLook = Clock::now();
double longestGap = 0;
std::string handedOver;

void Look() {
  const std::chrono::duration<double> gap = Clock::now() - lastLook;
  if (gap.count() > longestGap) longestGap = gap.count();
}

}  // namespace

void StartLooking() {
  lastLook = Clock::now();
  longestGap = 0;
}

double LongestLookGapSeconds() { return longestGap; }

const std::string& HandedOverFile() { return handedOver; }

namespace platform {

Event WaitForEvent() { return {EventKind::kClose, 0}; }

bool WaitForEventWithin(int milliseconds, Event&) {
  // The wait itself looks all the time; the gap is what came before it.
  Look();
  SleepMilliseconds(milliseconds);
  lastLook = Clock::now();
  return false;
}

void ShowMessageBox(const std::string*, const std::string&) {}
bool StartProgram(const std::string&) { return false; }
bool OpenWithDefaultHandler(const std::string&, const std::string*) {
  return false;
}
bool OpenWebAddress(const std::string&) { return false; }

bool StartVerifiedFile(const std::string& path) {
  handedOver = path;
  return true;
}

}  // namespace platform
