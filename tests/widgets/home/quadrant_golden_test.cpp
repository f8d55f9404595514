// Golden images of the humidity, cloud-cover and sun-times widgets, drawn from a fixed store,
// time and seed through the registered providers and views, in light and dark.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "quadrant_test_support.h"
#include "tests/support/temporary_groups.h"
#include "timeline/widget_catalogue.h"

namespace purrcast {
namespace {

using quadrant_testing::expectMatchesGolden;
using quadrant_testing::FixedWorld;
using quadrant_testing::requestFor;
using testing::TemporaryGroups;

// 2023-11-14 12:00 UTC; Dublin's sun rises at 07:45 and sets at 16:20 that day.
constexpr Date kNoon = 1'699'963'200;
constexpr Date kSunrise = 1'699'947'900;
constexpr Date kSunset = 1'699'978'800;

// One parameterised case. name is both the gtest name and the golden base name, to which _light or
// _dark is appended. kind is the key looked up in WeatherWidgetBundle. stored is written to a
// fresh store before the provider runs. now defaults to kNoon.
struct GoldenCase {
  std::string name;
  std::string kind;
  ui::WidgetFamily family;
  std::map<std::string, store::Value> stored;
  Date now = kNoon;
};

// Shared by the humidity and cloud cases. Variants copy it through with(), so this map itself
// never changes.
const std::map<std::string, store::Value> kQuadrantStore = {
    {"weather_symbolName", std::string("cloud.sun.rain.fill")},
    {"weather_isDaylight", true},
    {"temperature", std::int64_t{14}},
    {"current_humidity_percent", 78.4},
    {"current_cloud_cover_percent", 62.0},
    {"widget_theme", std::string("default")},
    {"selectedAppTheme", std::string("Classic")},
};

// Takes the map by value and returns the copy with key added or overwritten. Nesting two calls
// changes two keys, as in the clear-night case.
std::map<std::string, store::Value> with(std::map<std::string, store::Value> stored, const std::string& key,
                                         store::Value value) {
  stored[key] = std::move(value);
  return stored;
}

const std::map<std::string, store::Value> kSolarStore = {
    {"city", std::string("Dublin, Ireland")},
    {"widget_theme", std::string("default")},
    {"weather_isDaylight", true},
    {"sunrise_ts", kSunrise},
    {"sunset_ts", kSunset},
};

class WidgetGolden : public ::testing::TestWithParam<GoldenCase> {};

// Each scheme pass builds its own FixedWorld and TemporaryGroups, so light and dark are drawn from
// identical state and nothing carries over between passes or cases.
TEST_P(WidgetGolden, MatchesTheRecordedImage) {
  const GoldenCase& test = GetParam();
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    FixedWorld world(test.now, 7);
    TemporaryGroups groups;
    ASSERT_TRUE(groups.suite()->setAll(test.stored));
    const WidgetConfiguration* configuration = WeatherWidgetBundle::find(test.kind);
    ASSERT_NE(configuration, nullptr);
    ASSERT_TRUE(configuration->provider.has_value()) << test.kind;
    ASSERT_TRUE(configuration->view) << test.kind;
    ASSERT_TRUE(configuration->offers(test.family));
    // Every widget covered here is expected to run without the system content margins.
    EXPECT_EQ(configuration->contentMarginsDisabled, true);
    std::optional<AnyEntry> entry;
    TimelineContext context;
    context.family = test.family;
    // The snapshot must arrive through the callback before getSnapshot returns; otherwise the next
    // assertion fails.
    configuration->provider->getSnapshot(context, [&entry](AnyEntry snapshot) { entry = std::move(snapshot); });
    ASSERT_TRUE(entry.has_value());
    // The locale and time zone are fixed so that any times drawn by the view come out the same on
    // every machine.
    ui::RenderRequest request = requestFor(test.family, scheme, test.now, "en_US", "Europe/Dublin");
    expectMatchesGolden(configuration->view(*entry), request,
                        test.name + (scheme == ColorScheme::dark ? "_dark" : "_light"));
  }
}

// The night cases move the clock three hours past sunset, and the missing cases store 0.0 in place
// of one sun time. The name lambda turns each case name into the test name, so names must be
// unique and valid as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Widgets, WidgetGolden,
    ::testing::Values(
        GoldenCase{"quadrant_humidity", "HumidiKittyWidget", ui::WidgetFamily::systemSmall, kQuadrantStore},
        GoldenCase{"quadrant_humidity_band", "HumidiKittyWidget", ui::WidgetFamily::systemSmall,
                   with(kQuadrantStore, "selectedAppTheme", std::string("Default Cat"))},
        GoldenCase{"quadrant_humidity_retro", "HumidiKittyWidget", ui::WidgetFamily::systemSmall,
                   with(kQuadrantStore, "widget_theme", std::string("\"retro\""))},
        GoldenCase{"quadrant_cloud", "CloudyPawsWidget", ui::WidgetFamily::systemSmall, kQuadrantStore},
        GoldenCase{"quadrant_cloud_band", "CloudyPawsWidget", ui::WidgetFamily::systemSmall,
                   with(kQuadrantStore, "selectedAppTheme", std::string("Acid Cat"))},
        GoldenCase{"quadrant_cloud_clear_night", "CloudyPawsWidget", ui::WidgetFamily::systemSmall,
                   with(with(kQuadrantStore, "current_cloud_cover_percent", 8.0), "weather_isDaylight", false)},
        GoldenCase{"solar_small", "SolarWhiskersWidget", ui::WidgetFamily::systemSmall, kSolarStore},
        GoldenCase{"solar_medium", "SolarWhiskersWidget", ui::WidgetFamily::systemMedium, kSolarStore},
        GoldenCase{"solar_small_night", "SolarWhiskersWidget", ui::WidgetFamily::systemSmall,
                   with(kSolarStore, "weather_isDaylight", false), kSunset + 3 * 3600},
        GoldenCase{"solar_medium_night", "SolarWhiskersWidget", ui::WidgetFamily::systemMedium,
                   with(kSolarStore, "weather_isDaylight", false), kSunset + 3 * 3600},
        GoldenCase{"solar_small_missing", "SolarWhiskersWidget", ui::WidgetFamily::systemSmall,
                   with(kSolarStore, "sunrise_ts", 0.0)},
        GoldenCase{"solar_medium_missing", "SolarWhiskersWidget", ui::WidgetFamily::systemMedium,
                   with(kSolarStore, "sunset_ts", 0.0)}),
    [](const ::testing::TestParamInfo<GoldenCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace purrcast
