// What bench/looking_events.cpp measured.
#pragma once

#include <string>

// Starts the measure afresh, as if the program had just looked.
void StartLooking();
// The longest the program went between the end of one wait for events and
// the start of the next.
double LongestLookGapSeconds();
// The file the verified download handed over, or empty.
const std::string& HandedOverFile();
