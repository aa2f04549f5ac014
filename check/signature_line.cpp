/*
 * Converts between YYYY-MM-DD text and days since 1970-01-01. ReadCalendarDate checks the text's
 * shape against a template and the day against its month before DaysFromCivil converts it, and
 * CalendarDateText reverses the arithmetic. SplitSignatureLine reads its until field through
 * ReadCalendarDate.
 */
#include "check/signature_line.h"

#include "check/version_signature.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr std::string_view kDateShape = "0000-00-00";
constexpr int kMonthsPerYear = 12;
constexpr int kLastYear = 9999;

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[kMonthsPerYear] = {31, 28, 31, 30, 31, 30,
                                         31, 31, 30, 31, 30, 31};
  // February gains a day in leap years: 2000 and 2024 are leap years, but 1900 is not.
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a Gregorian date, counted in 400-year eras of
// 146097 days that begin on 1 March, so that a leap day ends its year.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 11 and 12 of the year before.
  const int shifted = month <= 2 ? year - 1 : year;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 399) / 400;
  const std::int64_t yearOfEra = shifted - era * 400;
  const std::int64_t dayOfYear =
      (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Subtracting 719468 makes 1970-01-01 come out as 0: its era is 4, with 584388 + 135080 =
  // 719468.
  return era * 146097 + dayOfEra - 719468;
}

std::int64_t FloorDivide(std::int64_t value, std::int64_t by) {
  // C++ division truncates toward zero, and this corrects it downward, so second -1 falls on day
  // -1.
  return value / by - (value % by < 0 ? 1 : 0);
}

int DigitsValue(std::string_view digits) {
  int value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool ReadCalendarDate(std::string_view text, std::int64_t& day) {
  if (text.size() != kDateShape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digitWanted = kDateShape[i] == '0';
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A "0" place in the template needs a digit, and each "-" must match exactly.
    if (digitWanted ? !digit : text[i] != kDateShape[i]) {
      return false;
    }
  }
  const int year = DigitsValue(text.substr(0, 4));
  const int month = DigitsValue(text.substr(5, 2));
  const int dayOfMonth = DigitsValue(text.substr(8, 2));
  if (year < 1 || month < 1 || month > kMonthsPerYear || dayOfMonth < 1 ||
      dayOfMonth > DaysInMonth(year, month)) {
    return false;
  }
  day = DaysFromCivil(year, month, dayOfMonth);
  return true;
}

std::string CalendarDateText(std::int64_t day) {
  // The inverse of DaysFromCivil.
  const std::int64_t shifted = day + 719468;
  const std::int64_t era = FloorDivide(shifted, 146097);
  const std::int64_t dayOfEra = shifted - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const std::int64_t dayOfMonth = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  // Month index 0 is March, so indexes 10 and 11 map back to January and February, whose year is
  // one later.
  const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  // Years below 1 or above 9999 do not fit the four-digit form.
  if (year < 1 || year > kLastYear) {
    return {};
  }
  std::string text(kDateShape);
  const auto put = [&text](std::size_t at, std::int64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      text[at + static_cast<std::size_t>(i)] =
          static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, year, 4);
  put(5, month, 2);
  put(8, dayOfMonth, 2);
  return text;
}

std::int64_t DayOfUtcSeconds(std::int64_t utcSeconds) {
  return FloorDivide(utcSeconds, kSecondsPerDay);
}

bool SignatureExpired(std::int64_t untilDay, std::int64_t utcSeconds) {
  return DayOfUtcSeconds(utcSeconds) > untilDay;
}

SignatureLineParts SplitSignatureLine(std::string_view line) {
  SignatureLineParts parts;
  const std::size_t blank = line.find(' ');
  parts.signature = line.substr(0, blank);
  // A line with no blank is only a signature and is well-formed without a date.
  if (blank == std::string_view::npos) {
    parts.wellFormed = true;
    return parts;
  }
  const std::string_view field = line.substr(blank + 1);
  // Any field other than until= leaves wellFormed false.
  if (field.starts_with(kUntilField)) {
    parts.untilDate = field.substr(kUntilField.size());
    parts.wellFormed = ReadCalendarDate(parts.untilDate, parts.untilDay);
  }
  return parts;
}
