/*
 * Renders the sun-times widget in the small and medium families, in en_US and the Dublin zone, and
 * checks its texts, symbols and the sun's offset on the track. solarAt builds an entry for one
 * instant on a fixed day with sunrise and sunset 8 h 35 m apart. It sets the daylight flag from
 * those constants, not from its own time arguments. Cases cover the next event around sunrise and
 * sunset, a sunset before sunrise, missing times that show an open-app prompt, and a German
 * locale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "quadrant_test_support.h"
#include "widgets/home/solar_views.h"

namespace purrcast {
namespace {

using quadrant_testing::layOut;
using quadrant_testing::LaidOutWidget;
using quadrant_testing::requestFor;

// 2023-11-14 in Dublin (UTC in winter): sunrise 07:45, sunset 16:20.
constexpr Date kSunrise = 1'699'947'900;
constexpr Date kSunset = 1'699'978'800;
// Falls between the two, inside daylight.
constexpr Date kNoon = 1'699'963'200;

SolarEntry solarAt(Date now, std::optional<Date> sunrise = kSunrise, std::optional<Date> sunset = kSunset,
                   std::string theme = "default") {
  SolarEntry entry;
  entry.date = now;
  entry.city = "8 Merrion Square, Dublin, Ireland";
  entry.sunrise = sunrise;
  entry.sunset = sunset;
  // Uses the file's constants, not the sunrise and sunset arguments, so cases with other times
  // keep the standard day's flag.
  entry.isDaylight = now >= kSunrise && now < kSunset;
  entry.widgetTheme = std::move(theme);
  return entry;
}

LaidOutWidget render(const SolarEntry& entry, ui::WidgetFamily family, ColorScheme scheme = ColorScheme::light) {
  // Renders at the entry's own date, so the widget and the entry agree on now.
  return layOut(SolarWhiskersWidgetEntryView{entry}, requestFor(family, scheme, entry.date, "en_US", "Europe/Dublin"));
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

struct SmallCase {
  std::string name;
  SolarEntry entry;
  std::string title;
  std::vector<std::string> timeTexts;  // the clock readout's runs
  std::string symbol;
  std::string dayLength;
  std::string brand;
};

class SolarSmall : public ::testing::TestWithParam<SmallCase> {};

TEST_P(SolarSmall, ShowsTheNextEventAndTheDayLength) {
  const SmallCase& test = GetParam();
  LaidOutWidget widget = render(test.entry, ui::WidgetFamily::systemSmall);
  EXPECT_TRUE(widget.hasText(test.title)) << ::testing::PrintToString(widget.texts());
  for (const std::string& piece : test.timeTexts) {
    EXPECT_TRUE(widget.hasText(piece)) << piece << " in " << ::testing::PrintToString(widget.texts());
  }
  EXPECT_TRUE(widget.hasText(test.dayLength));
  EXPECT_TRUE(widget.hasText(test.brand));
  std::vector<std::string> symbols = widget.symbolNames();
  EXPECT_TRUE(contains(symbols, test.symbol)) << ::testing::PrintToString(symbols);
  EXPECT_TRUE(contains(symbols, "hourglass"));
}

// Before sunrise the small widget shows SUNRISE with a moon symbol, from sunrise through the day
// SUNSET with a sun, and after sunset "Tomorrow". The brand reads "Kawaii" for theme "kawaii" but
// stays "Solar" for "Kawaii". A sunset 9000 s before sunrise gives "-2h -30m".
INSTANTIATE_TEST_SUITE_P(
    Cases, SolarSmall,
    ::testing::Values(
        SmallCase{"Morning", solarAt(kSunrise - 600), "SUNRISE", {"7:45", "AM"}, "moon.stars.fill", "8h 35m", "Solar"},
        SmallCase{"ExactlyAtSunrise", solarAt(kSunrise), "SUNSET", {"4:20", "PM"}, "sun.max.fill", "8h 35m", "Solar"},
        SmallCase{"Noon", solarAt(kNoon, kSunrise, kSunset, "kawaii"), "SUNSET", {"4:20", "PM"}, "sun.max.fill",
                  "8h 35m", "Kawaii"},
        SmallCase{"AfterSunset", solarAt(kSunset + 60), "SUNRISE", {"Tomorrow"}, "moon.stars.fill", "8h 35m", "Solar"},
        SmallCase{"SunsetBeforeSunrise", solarAt(kSunrise - 600, kSunrise, kSunrise - 9000, "Kawaii"), "SUNRISE",
                  {"7:45", "AM"}, "moon.stars.fill", "-2h -30m", "Solar"}),
    [](const ::testing::TestParamInfo<SmallCase>& testCase) { return testCase.param.name; });

TEST(SolarMedium, ShowsThePlaceBothTimesAndTheSunOnTheTrack) {
  SolarEntry entry = solarAt(kSunrise + (kSunset - kSunrise) / 4);
  LaidOutWidget widget = render(entry, ui::WidgetFamily::systemMedium);
  // The city field holds a full address, yet the medium widget must show "Dublin" as a text,
  // alongside both times with their AM/PM marker.
  for (const char* text : {"Dublin", "Solar Whiskers", "Rise", "Set", "7:45 AM", "4:20 PM"}) {
    EXPECT_TRUE(widget.hasText(text)) << text << " in " << ::testing::PrintToString(widget.texts());
  }
  std::vector<std::string> symbols = widget.symbolNames();
  for (const char* symbol : {"location.fill", "sunrise.fill", "sunset.fill", "sun.max.fill"}) {
    EXPECT_TRUE(contains(symbols, symbol)) << symbol;
  }
  // A quarter of the way along a track that spans the 338-point widget less 14 points each side.
  const ui::LayoutNode* offset = widget.layout.content.root.find("offset");
  ASSERT_NE(offset, nullptr);
  // The track is 338 - 28 = 310 points wide, so the expected x is 310 / 4 - 10 = 67.5.
  EXPECT_NEAR(offset->attributes["x"].get<double>(), (338 - 28) / 4.0 - 10, 1e-6);
}

TEST(SolarMedium, SunStaysAtTheStartBeforeSunrise) {
  LaidOutWidget widget = render(solarAt(kSunrise - 60), ui::WidgetFamily::systemMedium);
  const ui::LayoutNode* offset = widget.layout.content.root.find("offset");
  ASSERT_NE(offset, nullptr);
  // Before sunrise the offset is 0, not the -10 that the quarter-day formula would give at zero
  // progress.
  EXPECT_EQ(offset->attributes["x"].get<double>(), 0);
}

struct MissingCase {
  std::string name;
  std::optional<Date> sunrise;
  std::optional<Date> sunset;
  ui::WidgetFamily family;
};

class SolarMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SolarMissing, EitherTimeAbsentShowsTheOpenAppPrompt) {
  const MissingCase& test = GetParam();
  LaidOutWidget widget = render(solarAt(kNoon, test.sunrise, test.sunset), test.family);
  // The prompt replaces every other text and symbol in both families.
  EXPECT_EQ(widget.texts(), (std::vector<std::string>{"Open 'Sun Times'", "to sync widget"}));
  EXPECT_EQ(widget.symbolNames(), std::vector<std::string>{"sun.max.trianglebadge.exclamationmark"});
}

INSTANTIATE_TEST_SUITE_P(Cases, SolarMissing,
                         ::testing::Values(MissingCase{"NoSunriseSmall", std::nullopt, kSunset, ui::WidgetFamily::systemSmall},
                                           MissingCase{"NoSunsetMedium", kSunrise, std::nullopt,
                                                       ui::WidgetFamily::systemMedium},
                                           MissingCase{"NeitherSmall", std::nullopt, std::nullopt,
                                                       ui::WidgetFamily::systemSmall}),
                         [](const ::testing::TestParamInfo<MissingCase>& testCase) { return testCase.param.name; });

TEST(SolarSmall, TimesFollowTheEnvironmentsLocale) {
  SolarEntry entry = solarAt(kNoon);
  LaidOutWidget widget =
      layOut(SolarWhiskersWidgetEntryView{entry},
             requestFor(ui::WidgetFamily::systemSmall, ColorScheme::light, entry.date, "de_DE", "Europe/Berlin"));
  // Berlin is an hour ahead of Dublin here, so the 16:20 sunset reads 17:20 in the 24-hour style.
  EXPECT_TRUE(widget.hasText("17:20")) << ::testing::PrintToString(widget.texts());
}

}  // namespace
}  // namespace purrcast
