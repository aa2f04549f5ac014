// One whole update check, and the pause that follows each of its steps.
#pragma once

// 1 when a newer release exists and everything the result view needs is in
// the tables; 0 for every other end (reported through ReportCheckFailure).
int RunUpdateCheck();
// 250 ms in interactive mode, 150 ms otherwise.
void StepPause();

// Whether localversion.txt line 3 is no key or keys that can be used; a
// line that looks like a key but is no key line ends start-up.
bool LocalKeyUsable();
// Whether checks require a signed version file (keys in line 3): a found
// update's download address is then trusted as its publisher signed it.
bool ChecksAreSigned();
