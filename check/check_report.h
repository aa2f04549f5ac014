// What a check reports as it runs. The check declares it; the windows
// implement it (and tests stand in for them).
#pragma once

#include <string_view>

// The ways a check ends without an update.
enum CheckOutcome {
  kNetworkFailed = 0,
  kVersionDownloadFailed = 1,
  kVersionFileUnreadable = 2,
  kLatestVersionInvalid = 3,
  kNoUpdate = 4,
  kChangeLogDownloadFailed = 5,
  kChangeLogUnreadable = 6,
};
inline constexpr int kLastOutcome = kChangeLogUnreadable;

// The remote version file's line 2 when there is no change log.
inline constexpr std::string_view kNoChangeLog = "NONE";

// A step of the check has begun, with the progress it stands for (0 to 100).
void ReportCheckStep(int step, int percent);
// The check ended without an update, for the outcome given.
void ReportCheckFailure(int outcome);
