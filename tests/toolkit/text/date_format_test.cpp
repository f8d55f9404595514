/*
 * Checks the date and timer text formatters against exact strings for one fixed instant. With no
 * locale given, the results match en_US in UTC. The tests vary locale and time zone through the
 * short time style, locale-chosen templates and literal patterns. They also cover how unreadable
 * input and out-of-range timer durations come out, expecting an empty or clamped text rather than
 * a throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "toolkit/text/date_format.h"

namespace purrcast::ui {
namespace {

constexpr Date kMarchFifth1505Utc = 1709651100;  // 2024-03-05 15:05:00 UTC

std::string lowerCased(std::string text) {
  for (char& character : text) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return text;
}

TEST(DateFormat, ShortTimeStyleFollowsTheLocale) {
  // 1709651100 is 15:05 UTC, shown as 3:05 PM in the default style and on a 24-hour clock for
  // German and Japanese.
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc), "3:05 PM");
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc, {"de_DE", "UTC"}), "15:05");
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc, {"ja-JP", "UTC"}), "15:05");
}

TEST(DateFormat, TimeZoneIsApplied) {
  // New York is five hours behind UTC on this date, and Tokyo is nine ahead, which crosses
  // midnight into March 6.
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc, {"en_US", "America/New_York"}), "10:05 AM");
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc, {"en_US", "Asia/Tokyo"}), "12:05 AM");
  EXPECT_EQ(formatWithPattern(kMarchFifth1505Utc, "yyyy-MM-dd HH:mm", {"en_US", "Asia/Tokyo"}), "2024-03-06 00:05");
  // An unknown zone reads as UTC rather than failing.
  EXPECT_EQ(formatTimeShort(kMarchFifth1505Utc, {"en_US", "Mars/Olympus_Mons"}), "3:05 PM");
}

TEST(DateFormat, TemplatesPickTheLocalesPattern) {
  EXPECT_EQ(formatWithTemplate(kMarchFifth1505Utc, "jm"), "3:05 PM");
  EXPECT_EQ(formatWithTemplate(kMarchFifth1505Utc, "jm", {"de_DE", "UTC"}), "15:05");
  EXPECT_EQ(formatWithTemplate(kMarchFifth1505Utc, "dMMMMy"), "March 5, 2024");
  EXPECT_EQ(formatWithTemplate(kMarchFifth1505Utc, "dMMMMy", {"de_DE", "UTC"}), "5. März 2024");
  EXPECT_EQ(formatWithTemplate(kMarchFifth1505Utc, "dMMMMy", {"ja_JP", "UTC"}), "2024年3月5日");
}

TEST(DateFormat, FixedPatternsAreUsedAsGiven) {
  // Literal patterns are not localized: "ha" gives the hour without a leading zero and an
  // uppercase marker; fifteen hours earlier is 00:05 UTC, which prints as 12AM.
  EXPECT_EQ(formatWithPattern(kMarchFifth1505Utc, "ha"), "3PM");
  EXPECT_EQ(lowerCased(formatWithPattern(kMarchFifth1505Utc, "ha")), "3pm");
  EXPECT_EQ(formatWithPattern(kMarchFifth1505Utc - 15 * 3600, "ha"), "12AM");
}

TEST(DateFormat, BadInputGivesAnEmptyTextNotAFailure) {
  EXPECT_EQ(formatTimeShort(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_NO_THROW(formatWithPattern(kMarchFifth1505Utc, "'unterminated"));
  EXPECT_NO_THROW(formatTimeShort(kMarchFifth1505Utc, {"zz_not_a_locale!", "UTC"}));
}

// Fractional seconds round up, so 59.2 shows 1:00 and 0.4 shows 0:01. Negative and NaN values
// clamp to 0:00. 3723 seconds is 1:02:03 with hours, or 62:03 without. The cap of 5256000 minutes
// is 10 x 365 x 24 x 60.
TEST(DateFormat, TimerTexts) {
  struct Case {
    double remaining;
    bool showsHours;
    const char* expected;
  };
  const Case cases[] = {
      {299, true, "4:59"},   {300, true, "5:00"},     {59.2, true, "1:00"},  {0.4, true, "0:01"},
      {0, true, "0:00"},     {-12, true, "0:00"},     {3723, true, "1:02:03"}, {3723, false, "62:03"},
      {3600, true, "1:00:00"}, {std::numeric_limits<double>::quiet_NaN(), true, "0:00"},
      {1e12, false, "5256000:00"},  // bounded at ten years
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(formatTimerText(testCase.remaining, testCase.showsHours), testCase.expected) << testCase.remaining;
  }
}

}  // namespace
}  // namespace purrcast::ui
