/*
 * Checks how SolarProvider turns stored app-group values into a sun-times entry, and checks its
 * placeholder and JSON forms. Each reading case writes its key map into a fresh TemporaryGroups
 * suite, or leaves the suite absent. getSnapshot and buildTimeline must then yield the same entry,
 * with a timeline of one entry that reloads an hour after kNow. Placeholder cases compute sunrise
 * and sunset for the day of an instant in a zone, and the JSON test fixes field names and null for
 * absent times.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

#include "quadrant_test_support.h"
#include "tests/support/temporary_groups.h"
#include "widgets/home/solar_provider.h"

namespace purrcast {
namespace {

using quadrant_testing::FixedWorld;
using quadrant_testing::kNow;
using testing::TemporaryGroups;

// The expected date is kNow, the instant FixedWorld fixes for the clock.
SolarEntry solarEntry(std::string city, std::optional<Date> sunrise, std::optional<Date> sunset, bool day,
                      std::string theme) {
  SolarEntry entry;
  entry.date = kNow;
  entry.city = std::move(city);
  entry.sunrise = sunrise;
  entry.sunset = sunset;
  entry.isDaylight = day;
  entry.widgetTheme = std::move(theme);
  return entry;
}

struct SolarReadingCase {
  std::string name;
  std::map<std::string, store::Value> stored;
  // False leaves the suite uncreated. The cases show that the daylight flag defaults to true only
  // then, and to false for an existing empty suite.
  bool suiteExists = true;
  SolarEntry expected;
};

class SolarReading : public ::testing::TestWithParam<SolarReadingCase> {};

TEST_P(SolarReading, SnapshotAndTimelineBuildTheSameEntry) {
  const SolarReadingCase& test = GetParam();
  FixedWorld world;
  TemporaryGroups groups;
  if (test.suiteExists) {
    // Writes the whole map at once; a failed write stops the case before either provider path
    // runs.
    ASSERT_TRUE(groups.suite()->setAll(test.stored));
  }

  std::optional<SolarEntry> snapshot;
  // The callback moves its entry out. If the provider never calls back, snapshot stays empty and
  // the next assertion fails.
  SolarProvider{}.getSnapshot({}, [&snapshot](SolarEntry entry) { snapshot = std::move(entry); });
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(*snapshot, test.expected);

  std::optional<Timeline<SolarEntry>> timeline;
  // The timeline is built from the app group identifier passed as a string and must read the same
  // values as the snapshot.
  SolarProvider::buildTimeline(std::string(store::kAppGroupIdentifier),
                               [&timeline](Timeline<SolarEntry> built) { timeline = std::move(built); });
  ASSERT_TRUE(timeline.has_value());
  ASSERT_EQ(timeline->entries.size(), 1u);
  EXPECT_EQ(timeline->entries[0], test.expected);
  // The reload comes 3600 seconds after the fixed now.
  EXPECT_EQ(timeline->policy, ReloadPolicy::after(kNow + 3600));
}

// Missing keys fall back to "Open App" for the city and "default" for the theme. Stored times are
// kept only when positive and finite, so 0, -5 and infinity all read as absent. Whole-number times
// are accepted as seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SolarReading,
    ::testing::Values(
        SolarReadingCase{"NoSuite", {}, false, solarEntry("Open App", std::nullopt, std::nullopt, true, "default")},
        SolarReadingCase{"EmptySuite", {}, true, solarEntry("Open App", std::nullopt, std::nullopt, false, "default")},
        SolarReadingCase{"EveryKey",
                         {{"city", std::string("Dublin, Ireland")},
                          {"widget_theme", std::string("kawaii")},
                          {"weather_isDaylight", true},
                          {"sunrise_ts", kNow - 3600.5},
                          {"sunset_ts", kNow + 7200.0}},
                         true,
                         solarEntry("Dublin, Ireland", kNow - 3600.5, kNow + 7200.0, true, "kawaii")},
        SolarReadingCase{"ZeroTimesCountAsAbsent",
                         {{"sunrise_ts", 0.0}, {"sunset_ts", kNow}},
                         true,
                         solarEntry("Open App", std::nullopt, kNow, false, "default")},
        SolarReadingCase{"NegativeAndEndlessTimesCountAsAbsent",
                         {{"sunrise_ts", -5.0}, {"sunset_ts", std::numeric_limits<double>::infinity()}},
                         true,
                         solarEntry("Open App", std::nullopt, std::nullopt, false, "default")},
        SolarReadingCase{"IntegerTimesAreRead",
                         {{"sunrise_ts", std::int64_t{1'699'990'000}}, {"selectedAppTheme", std::string("pink")}},
                         true,
                         // "selectedAppTheme" never stands in for this widget's theme.
                         solarEntry("Open App", 1'699'990'000.0, std::nullopt, false, "default")}),
    [](const ::testing::TestParamInfo<SolarReadingCase>& testCase) { return testCase.param.name; });

struct PlaceholderCase {
  std::string timeZone;
  Date now;
  Date expectedSunrise;
  Date expectedSunset;
};

class SolarPlaceholder : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(SolarPlaceholder, SunTimesAreTodayInTheCalendarsZone) {
  const PlaceholderCase& test = GetParam();
  // No FixedWorld is needed, since the instant and the zone are passed in; an unknown zone gives
  // the same times as UTC.
  SolarEntry entry = SolarProvider::placeholderEntry(test.now, test.timeZone);
  EXPECT_EQ(entry.date, test.now);
  EXPECT_EQ(entry.city, "Cupertino");
  EXPECT_EQ(entry.sunrise, test.expectedSunrise);
  EXPECT_EQ(entry.sunset, test.expectedSunset);
  EXPECT_TRUE(entry.isDaylight);
  EXPECT_EQ(entry.widgetTheme, "default");
}

// kNow is 2023-11-14 22:13:20 UTC: still the 14th in UTC and Los Angeles, already the 15th in Tokyo.
INSTANTIATE_TEST_SUITE_P(Zones, SolarPlaceholder,
                         ::testing::Values(PlaceholderCase{"UTC", kNow, 1'699'943'400, 1'699'992'900},
                                           PlaceholderCase{"America/Los_Angeles", kNow, 1'699'972'200, 1'700'021'700},
                                           PlaceholderCase{"Asia/Tokyo", kNow, 1'699'997'400, 1'700'046'900},
                                           PlaceholderCase{"Not/A_Zone", kNow, 1'699'943'400, 1'699'992'900}));

TEST(SolarProvider, PlaceholderTouchesNoStorage) {
  FixedWorld world;
  TemporaryGroups groups;
  SolarEntry entry = SolarProvider{}.placeholder({});
  EXPECT_EQ(entry.city, "Cupertino");
  ASSERT_TRUE(entry.sunrise && entry.sunset);
  // The placeholder day runs 13 h 45 m, that is 49 500 seconds, from sunrise to sunset.
  EXPECT_EQ(*entry.sunset - *entry.sunrise, 13 * 3600 + 45 * 60);
}

TEST(SolarProvider, EntryJsonUsesSecondsAndNullForAbsentTimes) {
  SolarEntry entry = solarEntry("Dublin", kNow - 60, std::nullopt, true, "pink");
  nlohmann::json json = toJson(entry);
  // Times are written as plain seconds, so the date equals kNow itself, and the absent sunset must
  // come out as null.
  EXPECT_EQ(json["date"], kNow);
  EXPECT_EQ(json["city"], "Dublin");
  EXPECT_EQ(json["sunrise"], kNow - 60);
  EXPECT_TRUE(json["sunset"].is_null());
  EXPECT_EQ(json["isDaylight"], true);
  EXPECT_EQ(json["widgetTheme"], "pink");
}

}  // namespace
}  // namespace purrcast
