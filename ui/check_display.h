// How the main window follows a check: progress, status, failure and result.
// The window implements the check's reports (check/check_report.h): in
// interactive mode a step moves the progress bar and names the step in the
// status line; a failure fills the bar, enables the close button and
// explains the outcome.
#pragma once

// Turns the main window into the result view (every mode).
void ShowUpdateResult();
