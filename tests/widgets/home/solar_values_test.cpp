/*
 * Checks the pure functions that derive sun-times values from an entry's date, sunrise and sunset:
 * daytime or not, the next event's title and time text, progress along a daylight track, the
 * day-length text and a formatted time. Entries come from at(), which defaults to a day 13 h 5 m
 * long. Each event case fixes all four derived values for one instant.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "widgets/home/solar_values.h"

namespace purrcast {
namespace {

constexpr Date kSunrise = 1'700'000'000;       // 2023-11-14 22:13:20 UTC
// Sunset falls 47 100 seconds after sunrise.
constexpr Date kSunset = kSunrise + 13 * 3600 + 5 * 60;

SolarEntry at(Date now, std::optional<Date> sunrise = kSunrise, std::optional<Date> sunset = kSunset) {
  SolarEntry entry;
  entry.date = now;
  entry.sunrise = sunrise;
  entry.sunset = sunset;
  return entry;
}

struct EventCase {
  std::string name;
  SolarEntry entry;
  bool daytime;
  std::string title;
  std::string time;       // en_US, UTC
  double progressOf100;   // on a 100-point track
};

class SolarEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(SolarEvents, DerivedValuesFollowTheEntrysDate) {
  const EventCase& test = GetParam();
  ui::DateFormatContext context{"en_US", "UTC"};
  EXPECT_EQ(isSolarDaytime(test.entry), test.daytime);
  EXPECT_EQ(nextEventTitle(test.entry), test.title);
  EXPECT_EQ(nextEventTimeText(test.entry, context), test.time);
  EXPECT_DOUBLE_EQ(daylightProgress(test.entry, 100), test.progressOf100);
}

// Daytime runs from sunrise through sunset inclusive. From sunset on, the next event is a sunrise
// shown as "Tomorrow" and progress stays at 100. A quarter of 47 100 s past sunrise gives 25. A
// sunset before sunrise is never daytime. Either time absent gives "Sun", "--:--" and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolarEvents,
    ::testing::Values(
        EventCase{"BeforeSunrise", at(kSunrise - 60), false, "Sunrise", "10:13 PM", 0},
        EventCase{"ExactlyAtSunrise", at(kSunrise), true, "Sunset", "11:18 AM", 0},
        EventCase{"QuarterOfTheDay", at(kSunrise + (kSunset - kSunrise) / 4), true, "Sunset", "11:18 AM", 25},
        EventCase{"ExactlyAtSunset", at(kSunset), true, "Sunrise", "Tomorrow", 100},
        EventCase{"AfterSunset", at(kSunset + 1), false, "Sunrise", "Tomorrow", 100},
        EventCase{"SunsetBeforeSunriseAndNowBetween", at(kSunrise - 60, kSunrise, kSunrise - 9000), false, "Sunrise",
                  "10:13 PM", 0},
        EventCase{"SunsetBeforeSunriseAndSunriseHasPassed", at(kSunrise + 60, kSunrise, kSunrise - 9000), false,
                  "Sunrise", "Tomorrow", 100},
        EventCase{"NoSunrise", at(kSunrise, std::nullopt, kSunset), false, "Sun", "--:--", 0},
        EventCase{"NoSunset", at(kSunrise, kSunrise, std::nullopt), false, "Sun", "--:--", 0}),
    [](const ::testing::TestParamInfo<EventCase>& testCase) { return testCase.param.name; });

struct DayLengthCase {
  std::optional<Date> sunrise;
  std::optional<Date> sunset;
  std::string text;
};

class SolarDayLength : public ::testing::TestWithParam<DayLengthCase> {};

TEST_P(SolarDayLength, HoursAndMinutesAreTruncatedAndKeepTheSign) {
  const DayLengthCase& test = GetParam();
  EXPECT_EQ(dayLengthText(at(kSunrise, test.sunrise, test.sunset)), test.text);
}

// Day length is sunset minus sunrise, split into whole hours and minutes truncated toward zero. 47
// 159.9 s gives 13h 5m and 59 s gives 0h 0m, while -9000 s gives -2h -30m, each part keeping the
// sign.
INSTANTIATE_TEST_SUITE_P(Cases, SolarDayLength,
                         ::testing::Values(DayLengthCase{kSunrise, kSunset, "13h 5m"},
                                           DayLengthCase{kSunrise, kSunrise + 13 * 3600 + 5 * 60 + 59.9, "13h 5m"},
                                           DayLengthCase{kSunrise, kSunrise + 59, "0h 0m"},
                                           DayLengthCase{kSunrise, kSunrise - 9000, "-2h -30m"},
                                           DayLengthCase{kSunrise, kSunrise - 1800, "0h -30m"},
                                           DayLengthCase{kSunrise, kSunrise + 1e300, "277777777777h 46m"},
                                           DayLengthCase{std::nullopt, kSunset, "--h --m"},
                                           DayLengthCase{kSunrise, std::nullopt, "--h --m"}));

TEST(SolarTimeText, UsesTheLocalesShortStyleAndZone) {
  EXPECT_EQ(solarTimeText(kSunrise, {"en_US", "UTC"}), "10:13 PM");
  // German uses a 24-hour style and the Berlin zone adds an hour; en_GB in Tokyo pads the hour to
  // two digits.
  EXPECT_EQ(solarTimeText(kSunrise, {"de_DE", "Europe/Berlin"}), "23:13");
  EXPECT_EQ(solarTimeText(kSunrise, {"en_GB", "Asia/Tokyo"}), "07:13");
  EXPECT_EQ(solarTimeText(std::nullopt, {"en_US", "UTC"}), "--:--");
}

TEST(SolarProgress, IsZeroWhenSunriseAndSunsetCoincide) {
  // Equal sunrise and sunset leave a zero span, and progress is then 0 on a 240-point track rather
  // than a division by zero.
  EXPECT_DOUBLE_EQ(daylightProgress(at(kSunrise, kSunrise, kSunrise), 240), 0);
}

}  // namespace
}  // namespace purrcast
