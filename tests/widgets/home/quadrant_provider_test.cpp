/*
 * Tests QuadrantDetailProvider against a temporary shared store under a fixed clock. It covers the
 * fixed placeholder, the snapshot, the two-entry timeline and the JSON form of an entry. Snapshot
 * and timeline read the same keys with different fallbacks, so each ReadingCase lists both
 * expected entries and the test fills in the dates. The cases cover no store, an empty store,
 * every key, the theme fallbacks, and values stored under the wrong type.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "quadrant_test_support.h"
#include "tests/support/temporary_groups.h"
#include "widgets/home/quadrant_provider.h"

namespace purrcast {
namespace {

using quadrant_testing::FixedWorld;
using quadrant_testing::kNow;
using testing::TemporaryGroups;

// Assumes the callback runs before getSnapshot returns. If it does not, a failure is recorded and
// a default entry is returned, so the caller's comparison still runs.
BasicWeatherEntry snapshotOf(const QuadrantDetailProvider& provider) {
  std::optional<BasicWeatherEntry> answer;
  provider.getSnapshot({}, [&answer](BasicWeatherEntry entry) { answer = std::move(entry); });
  EXPECT_TRUE(answer.has_value());
  return answer.value_or(BasicWeatherEntry{});
}

TEST(QuadrantDetailProvider, PlaceholderIsFixedAndTouchesNoStorage) {
  FixedWorld world;
  TemporaryGroups groups;  // no container: reading it would give the no-suite values
  BasicWeatherEntry expected;
  expected.date = kNow;
  expected.symbolName = "cloud.sun.fill";
  expected.isDaylight = true;
  expected.temperature = 22;
  expected.humidity = 65.0;
  expected.bandTheme = "Default Cat";
  // The placeholder is compared whole, so an extra field set or a date other than kNow makes the
  // test fail.
  EXPECT_EQ(QuadrantDetailProvider{}.placeholder({}), expected);
}

// When suiteExists is false no store is opened at all, and stored is never written.
struct ReadingCase {
  std::string name;
  std::map<std::string, store::Value> stored;
  bool suiteExists = true;
  BasicWeatherEntry snapshot;   // date filled in by the test
  BasicWeatherEntry timeline;   // date filled in by the test
};

// Arguments follow the field order: symbol, daylight, temperature, humidity, cloud cover, widget
// theme and band theme. Only the band theme is not optional.
BasicWeatherEntry entryWith(std::optional<std::string> symbol, std::optional<bool> day, std::optional<std::int64_t> temperature,
                            std::optional<double> humidity, std::optional<double> cloud,
                            std::optional<std::string> theme, std::string band) {
  BasicWeatherEntry entry;
  entry.symbolName = std::move(symbol);
  entry.isDaylight = day;
  entry.temperature = temperature;
  entry.humidity = humidity;
  entry.cloudCover = cloud;
  entry.widgetTheme = std::move(theme);
  entry.bandTheme = std::move(band);
  return entry;
}

class QuadrantReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(QuadrantReading, SnapshotAndTimelineReadTheStoreByTheirRules) {
  const ReadingCase& test = GetParam();
  FixedWorld world;
  TemporaryGroups groups;
  // The store is filled only when it exists; otherwise the provider's reads find no store.
  if (test.suiteExists) {
    auto suite = groups.suite();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->setAll(test.stored));
  }

  BasicWeatherEntry expectedSnapshot = test.snapshot;
  expectedSnapshot.date = kNow;
  EXPECT_EQ(snapshotOf(QuadrantDetailProvider{}), expectedSnapshot);

  std::optional<Timeline<BasicWeatherEntry>> timeline;
  // buildTimeline is called without an instance, and the test expects its completion to run before
  // it returns.
  QuadrantDetailProvider::buildTimeline([&timeline](Timeline<BasicWeatherEntry> built) { timeline = std::move(built); });
  ASSERT_TRUE(timeline.has_value());
  ASSERT_EQ(timeline->entries.size(), 2u);
  BasicWeatherEntry first = test.timeline;
  first.date = kNow;
  BasicWeatherEntry second = test.timeline;
  // The second entry is 900 seconds after the first and carries the same readings.
  second.date = kNow + 15 * 60;
  EXPECT_EQ(timeline->entries[0], first);
  EXPECT_EQ(timeline->entries[1], second);
  // The widget is asked to reload once the last entry has passed.
  EXPECT_EQ(timeline->policy, ReloadPolicy::atEnd());
}

const std::map<std::string, store::Value> kFullStore = {
    {"weather_symbolName", std::string("cloud.rain.fill")},
    {"weather_isDaylight", true},
    {"temperature", std::int64_t{14}},
    {"current_humidity_percent", 78.5},
    {"current_cloud_cover_percent", 62.0},
    {"widget_theme", std::string("neonGreen")},
    {"selectedAppTheme", std::string("Acid Cat")},
};

// Snapshot and timeline fall back differently. With no store, the snapshot shows sun.max.fill,
// daylight and 20° while the timeline leaves those fields empty. With an empty store, only the
// snapshot fills in sun.max.fill, and both read false, 0 and 0.0 for the other readings. A stored
// app theme also fills an unset widget theme, while a widget theme alone leaves the band at
// Default Cat. Values stored under the wrong type read as if absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuadrantReading,
    ::testing::Values(
        ReadingCase{"NoSuite", {}, false,
                    entryWith("sun.max.fill", true, 20, std::nullopt, std::nullopt, std::nullopt, "Default Cat"),
                    entryWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              "Default Cat")},
        ReadingCase{"EmptySuite", {}, true,
                    entryWith("sun.max.fill", false, 0, 0.0, 0.0, std::nullopt, "Default Cat"),
                    entryWith(std::nullopt, false, 0, 0.0, 0.0, std::nullopt, "Default Cat")},
        ReadingCase{"EveryKey", kFullStore, true,
                    entryWith("cloud.rain.fill", true, 14, 78.5, 62.0, "neonGreen", "Acid Cat"),
                    entryWith("cloud.rain.fill", true, 14, 78.5, 62.0, "neonGreen", "Acid Cat")},
        ReadingCase{"AppThemeStandsInForTheWidgetTheme", {{"selectedAppTheme", std::string("pink")}}, true,
                    entryWith("sun.max.fill", false, 0, 0.0, 0.0, "pink", "pink"),
                    entryWith(std::nullopt, false, 0, 0.0, 0.0, "pink", "pink")},
        ReadingCase{"WidgetThemeWithoutAppTheme", {{"widget_theme", std::string("kawaii")}}, true,
                    entryWith("sun.max.fill", false, 0, 0.0, 0.0, "kawaii", "Default Cat"),
                    entryWith(std::nullopt, false, 0, 0.0, 0.0, "kawaii", "Default Cat")},
        ReadingCase{"WrongKindsReadAsAbsent",
                    {{"weather_symbolName", std::int64_t{3}},
                     {"weather_isDaylight", std::string("yes")},
                     {"temperature", std::string("hot")},
                     {"current_humidity_percent", std::string("wet")},
                     {"widget_theme", true}},
                    true,
                    entryWith("sun.max.fill", false, 0, 0.0, 0.0, std::nullopt, "Default Cat"),
                    entryWith(std::nullopt, false, 0, 0.0, 0.0, std::nullopt, "Default Cat")}),
    [](const ::testing::TestParamInfo<ReadingCase>& testCase) { return testCase.param.name; });

TEST(QuadrantDetailProvider, EntriesAsJsonNameEveryFieldWithAbsentOnesNull) {
  FixedWorld world;
  TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll(kFullStore));
  std::optional<Timeline<BasicWeatherEntry>> timeline;
  QuadrantDetailProvider::buildTimeline([&timeline](Timeline<BasicWeatherEntry> built) { timeline = std::move(built); });
  ASSERT_TRUE(timeline);
  nlohmann::json json = toJson(timeline->entries[1]);
  // entries[1] is the second timeline entry, so its date is kNow + 900.
  EXPECT_EQ(json["date"], kNow + 900);
  EXPECT_EQ(json["humidity"], 78.5);
  EXPECT_EQ(json["bandTheme"], "Acid Cat");

  BasicWeatherEntry empty;
  nlohmann::json absent = toJson(empty);
  // Each optional field left unset reads as JSON null.
  for (const char* key : {"symbolName", "isDaylight", "temperature", "humidity", "cloudCover", "widgetTheme"}) {
    EXPECT_TRUE(absent[key].is_null()) << key;
  }
  // bandTheme is a plain string that defaults to Default Cat, so it is never null.
  EXPECT_EQ(absent["bandTheme"], "Default Cat");
}

}  // namespace
}  // namespace purrcast
