// The remote version file's signature line: "ed25519:" and the base64 of
// the signature, alone (a signature that never expires) or followed by one
// blank and "until=YYYY-MM-DD", the last day, in UTC, that it holds. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SignatureLineParts {
  bool wellFormed = false;     // alone, or one blank and a real date
  std::string_view signature;  // the text before the blank
  std::string_view untilDate;  // "YYYY-MM-DD"; empty when alone
  std::int64_t untilDay = 0;   // that date as days since 1970-01-01
};

SignatureLineParts SplitSignatureLine(std::string_view line);

// Reads "YYYY-MM-DD", a real date of the Gregorian calendar from year 1 to
// 9999, into days since 1970-01-01 (negative before it).
bool ReadCalendarDate(std::string_view text, std::int64_t& day);

// "YYYY-MM-DD" for a day since 1970-01-01; empty outside years 1 to 9999.
std::string CalendarDateText(std::int64_t day);

// The day since 1970-01-01 that a time in seconds since 1970-01-01 00:00
// UTC falls on.
std::int64_t DayOfUtcSeconds(std::int64_t utcSeconds);

// Whether a signature valid until untilDay has expired at utcSeconds: the
// whole of its last day counts, so it expires at the next midnight UTC.
bool SignatureExpired(std::int64_t untilDay, std::int64_t utcSeconds);
