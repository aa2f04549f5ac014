// The signature line's optional last day: real dates only, one exact
// shape, and expiry at the midnight (UTC) that ends that day.
#include <gtest/gtest.h>

#include <string>

#include "check/signature_line.h"

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;

TEST(SignatureLine, ReadsRealDatesOnly) {
  const struct {
    const char* text;
    bool real;
    std::int64_t day;  // since 1970-01-01
  } cases[] = {
      {"1970-01-01", true, 0},
      {"1969-12-31", true, -1},
      {"2000-02-29", true, 11016},
      {"2024-02-29", true, 19782},
      {"2026-12-31", true, 20818},
      {"0001-01-01", true, -719162},
      {"9999-12-31", true, 2932896},
      {"2023-02-29", false, 0},
      {"1900-02-29", false, 0},
      {"2026-04-31", false, 0},
      {"2026-13-01", false, 0},
      {"2026-00-10", false, 0},
      {"2026-01-00", false, 0},
      {"2026-01-32", false, 0},
      {"0000-01-01", false, 0},
      {"2026-1-01", false, 0},
      {"2026-01-1", false, 0},
      {"26-01-01", false, 0},
      {"2026/01/01", false, 0},
      {"2026-01-01 ", false, 0},
      {"+026-01-01", false, 0},
      {"2026-0a-01", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int64_t day = 0;
    EXPECT_EQ(ReadCalendarDate(c.text, day), c.real);
    if (c.real) {
      EXPECT_EQ(day, c.day);
      EXPECT_EQ(CalendarDateText(day), c.text);
    }
  }
}

TEST(SignatureLine, DateTextRoundTripsEveryDayOfFourCenturies) {
  std::int64_t first = 0;
  ASSERT_TRUE(ReadCalendarDate("1900-01-01", first));
  for (std::int64_t day = first; day < first + 146097 + 400; ++day) {
    const std::string text = CalendarDateText(day);
    std::int64_t back = 0;
    ASSERT_TRUE(ReadCalendarDate(text, back)) << day;
    ASSERT_EQ(back, day) << text;
  }
  EXPECT_EQ(CalendarDateText(2932897), "");  // year 10000
}

TEST(SignatureLine, SplitsOneBlankAndARealDateOnly) {
  const struct {
    std::string line;
    bool wellFormed;
    std::string signature;
    std::string until;
  } cases[] = {
      {"ed25519:abc=", true, "ed25519:abc=", ""},
      {"ed25519:abc= until=2026-06-30", true, "ed25519:abc=", "2026-06-30"},
      {"ed25519:abc=  until=2026-06-30", false, "", ""},
      {"ed25519:abc= until=2026-06-30 ", false, "", ""},
      {"ed25519:abc= until=2026-02-30", false, "", ""},
      {"ed25519:abc= until=", false, "", ""},
      {"ed25519:abc= Until=2026-06-30", false, "", ""},
      {"ed25519:abc= until 2026-06-30", false, "", ""},
      {"ed25519:abc= expires=2026-06-30", false, "", ""},
      {"ed25519:abc= ", false, "", ""},
      {"", true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const SignatureLineParts parts = SplitSignatureLine(c.line);
    EXPECT_EQ(parts.wellFormed, c.wellFormed);
    if (c.wellFormed) {
      EXPECT_EQ(parts.signature, c.signature);
      EXPECT_EQ(parts.untilDate, c.until);
    }
  }
}

TEST(SignatureLine, ExpiresWhenItsLastDayEndsInUtc) {
  std::int64_t until = 0;
  ASSERT_TRUE(ReadCalendarDate("2026-06-30", until));
  const std::int64_t midnightAfter = (until + 1) * kDay;
  EXPECT_FALSE(SignatureExpired(until, until * kDay));
  EXPECT_FALSE(SignatureExpired(until, midnightAfter - 1));
  EXPECT_TRUE(SignatureExpired(until, midnightAfter));
  EXPECT_TRUE(SignatureExpired(until, midnightAfter + 400 * kDay));
  EXPECT_FALSE(SignatureExpired(until, 0));
  EXPECT_EQ(DayOfUtcSeconds(-1), -1);
}

}  // namespace
