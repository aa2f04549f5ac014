// Sleeping, the monotonic clocks and the calendar clock on Windows.
#include "platform/platform.h"
#include "platform/win32/win32_api.h"
// clang-format off
#include <mmsystem.h>
// clang-format on

namespace platform {

void SleepMilliseconds(int milliseconds) {
  if (milliseconds <= 0) {
    return;
  }
  // The default timer tick (about 15.6 ms) would stretch the short pauses of
  // a check; the fine resolution is held only for the length of the pause.
  timeBeginPeriod(1);
  Sleep(static_cast<DWORD>(milliseconds));
  timeEndPeriod(1);
}

std::int64_t MonotonicSeconds() {
  return static_cast<std::int64_t>(GetTickCount64() / 1000);
}

std::int64_t MonotonicMilliseconds() {
  return static_cast<std::int64_t>(GetTickCount64());
}

std::int64_t UtcSeconds() {
  // FILETIME counts 100-ns ticks since 1601-01-01 UTC.
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
      now.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / kTicksPerSecond -
                                   kSecondsFrom1601To1970);
}

}  // namespace platform
