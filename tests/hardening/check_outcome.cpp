/*
 * Runs one muted update check against a given version URL and returns one code: kFoundUpdate, the
 * last failure outcome reported during the check, or -1 if none was reported.
 */
#include "tests/hardening/check_outcome.h"

#include "check/check_report.h"
#include "check/update_check.h"
#include "data/tables.h"

namespace {
constexpr int kNoFailureReported = -1;
int lastOutcome = kNoFailureReported;
}  // namespace

int RunMutedCheck(const std::string& versionUrl) {
  ResetTables();
  ModeParameter = "muted";
  LocalVersionInfo = {"Product", "101", versionUrl, ""};
  // Cleared before each run so that a failure recorded by an earlier check never becomes this
  // check's result.
  lastOutcome = kNoFailureReported;
  return RunUpdateCheck() == 1 ? kFoundUpdate : lastOutcome;
}

// Steps are ignored; only the failure outcome matters here.
void ReportCheckStep(int, int) {}
void ReportCheckFailure(int outcome) { lastOutcome = outcome; }
