/*
 * Tests the photo widget views and their style helpers. These cover per-theme accents, the AQI
 * colour threshold, scrims, captions, SuperCute themes, palettes and animation, and the texts and
 * symbols of laid-out CustomCat and SuperCute views. Layout tests install a FixedWorld and a
 * TemporaryGroups, so the views read the city from the snapshot and format dates from kNow.
 */
#include <gtest/gtest.h>

#include "content/quips.h"
#include "photo_test_support.h"
#include "widgets/photo/custom_cat_views.h"
#include "widgets/photo/kawaii_style.h"
#include "widgets/photo/photo_providers.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {
namespace {

using photo_testing::contains;
using photo_testing::FixedWorld;
using photo_testing::kNow;
using photo_testing::requestFor;
using photo_testing::symbolsOf;
using photo_testing::textsOf;
using testing::TemporaryGroups;
using ui::Color;
using ui::WidgetFamily;

// An entry with temperature 14 and aqi 38 but no photo, so the views draw their empty state. The
// theme varies per test.
CustomCatEntry customEntry(std::optional<std::string> theme = "default") {
  CustomCatEntry entry;
  entry.date = kNow;
  entry.temperature = 14;
  entry.iconCode = "cloud.sun.fill";
  entry.isDaylight = true;
  entry.widgetTheme = std::move(theme);
  entry.aqi = 38;
  return entry;
}

// Only the exact "kawaii" gets the cyan row; "Kawaii" and no theme share the default row.
// "kawaiiRetro" gets the same row as "retro". The large accent is lighter than the small one only
// for kawaii and neonGreen.
TEST(AccentTables, DifferByLayoutAsTheThemeRules) {
  const struct {
    std::optional<std::string> theme;
    Color small, medium, large;
  } cases[] = {
      {"kawaii", Color::rgb(0, 1, 1), Color::rgb(0, 1, 1), Color::rgb(0.4, 1, 1)},
      {"retro", Color::rgb(1, 0.9, 0.5), Color::rgb(1, 0.5, 0), Color::rgb(1, 0.9, 0.5)},
      {"kawaiiRetro", Color::rgb(1, 0.9, 0.5), Color::rgb(1, 0.5, 0), Color::rgb(1, 0.9, 0.5)},
      {"pink", Color::rgb(1, 0.6, 0.8), Color::rgb(1, 0.6, 0.8), Color::rgb(1, 0.6, 0.8)},
      {"neonGreen", Color::rgb(0, 1, 0.3), Color::rgb(0, 1, 0.3), Color::rgb(0.4, 1, 0.6)},
      {"Kawaii", Color::rgb(1, 0.8, 0.4), Color::rgb(1, 0.5, 0), Color::rgb(1, 0.8, 0.4)},
      {std::nullopt, Color::rgb(1, 0.8, 0.4), Color::rgb(1, 0.5, 0), Color::rgb(1, 0.8, 0.4)},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(customCatSmallAccent(test.theme), test.small) << test.theme.value_or("(none)");
    EXPECT_EQ(customCatMediumAccent(test.theme), test.medium) << test.theme.value_or("(none)");
    EXPECT_EQ(customCatLargeAccent(test.theme), test.large) << test.theme.value_or("(none)");
  }
}

// The boundary sits between 49 and 50.
TEST(AirQuality, GreenUpTo49OrangeFrom50) {
  EXPECT_EQ(airQualityColor(49), ui::Paint(ui::SystemColor::green));
  EXPECT_EQ(airQualityColor(50), ui::Paint(ui::SystemColor::orange));
}

// A peak of 0 gives an empty body whatever the second value is.
TEST(Scrims, PeakZeroDrawsNothing) {
  EXPECT_TRUE((PhotoScrimGradient{PhotoScrimGradient::Anchor::bottom, Scrim{0, 1}}.body().isEmpty()));
  EXPECT_FALSE((PhotoScrimGradient{PhotoScrimGradient::Anchor::bottom, Scrim{0.66, 0.52}}.body().isEmpty()));
}

// The large layout also adds AQI, the date and the time from kNow. "Add Photo" and the
// photo.badge.plus symbol stand for the missing photo.
TEST(CustomViews, ShowCityTemperatureAndTheEmptyStateWithoutAPhoto) {
  FixedWorld world;
  TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll(photo_testing::weatherSnapshot()));
  const auto small = textsOf(CustomCatDisplayWidgetView{customEntry()}, requestFor(WidgetFamily::systemSmall, ui::ColorScheme::light));
  EXPECT_TRUE(contains(small, "DUBLIN"));  // the piece starting with a digit is skipped
  EXPECT_TRUE(contains(small, "14°"));
  EXPECT_TRUE(contains(small, "Add Photo"));
  const auto large = textsOf(CustomCatDisplayWidgetView{customEntry()}, requestFor(WidgetFamily::systemLarge, ui::ColorScheme::dark));
  EXPECT_TRUE(contains(large, "AQI 38"));
  EXPECT_TRUE(contains(large, "November 14, 2023"));
  EXPECT_TRUE(contains(large, "12:00 PM"));
  EXPECT_TRUE(contains(symbolsOf(CustomCatDisplayWidgetView{customEntry()}, requestFor(WidgetFamily::systemLarge, ui::ColorScheme::dark)),
                       "photo.badge.plus"));
}

// With a photo but no temperature, aqi or city, none of their texts appear in any family, nor does
// the empty-photo prompt.
TEST(CustomViews, MissingValuesHideTheirElements) {
  FixedWorld world;
  TemporaryGroups groups;
  groups.suite();  // a suite without a city
  CustomCatEntry entry = customEntry();
  entry.temperature.reset();
  entry.aqi.reset();
  entry.customCatImage = placeholderPhoto("hermes-new");
  for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}) {
    const auto texts = textsOf(CustomCatDisplayWidgetView{entry}, requestFor(family, ui::ColorScheme::light));
    for (const auto& text : texts) {
      EXPECT_EQ(text.find("°"), std::string::npos) << text;
      EXPECT_EQ(text.find("AQI"), std::string::npos) << text;
      EXPECT_NE(text, "Add Photo");
      EXPECT_NE(text, "DUBLIN");
    }
  }
}

// Seeds 1 to 5 vary the random pick. The exact "kawaii" theme must show one of its three captions,
// while "Kawaii" gets an ordinary sun quip.
TEST(CustomViews, MediumShowsTheKawaiiCaptionOnlyForTheExactKawaiiTheme) {
  TemporaryGroups groups;
  groups.suite();
  // The laid-out tree reports a text's lines joined without the line break.
  const std::vector<std::string> kawaiiLines = {"晴れ！♡Sunny & sparkly!", "おひさまの光！✨Sunshine beams!",
                                                "キラキラの日！Such a shiny day!"};
  const auto sunQuips = quipLines(QuipList::sun);
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    FixedWorld world(kNow, seed);
    const auto request = requestFor(WidgetFamily::systemMedium, ui::ColorScheme::light);
    const auto kawaii = textsOf(CustomCatDisplayWidgetView{customEntry("kawaii")}, request);
    EXPECT_TRUE(contains(kawaii, kawaiiLines[0]) || contains(kawaii, kawaiiLines[1]) || contains(kawaii, kawaiiLines[2]))
        << ::testing::PrintToString(kawaii);
    const auto otherCase = textsOf(CustomCatDisplayWidgetView{customEntry("Kawaii")}, request);
    bool sawCatQuip = false;
    for (auto line : sunQuips) sawCatQuip = sawCatQuip || contains(otherCase, std::string(line));
    EXPECT_TRUE(sawCatQuip);
  }
}

// Icon matching ignores case and follows a fixed order: sun before cloud, rain before bolt. No
// icon and an unknown icon give different fallbacks, and the custom caption has fallbacks of its
// own.
TEST(KawaiiCaptions, FollowTheConditionOrder) {
  const struct {
    std::optional<std::string> icon;
    std::string caption;
  } cases[] = {
      {std::nullopt, "素晴らしい天気♡\nMagical Weather"},
      {"cloud.sun.fill", "晴れの日♡\nSunny Kawaii"},  // "sun" before "cloud"
      {"cloud.bolt.rain.fill", "雨の日♡\nRainy Cuteness"},  // "rain" before "bolt"
      {"CLOUD.SNOW.FILL", "雪の日♡\nSnowy Magic"},
      {"cloud.fill", "曇りの日♡\nCloudy Vibes"},
      {"bolt.fill", "雷の日♡\nThunder Power"},
      {"wind", "風の日♡\nWindy Whiskers"},
      {"tornado", "かわいい天気♡\nKawaii Weather"},
  };
  for (const auto& test : cases) EXPECT_EQ(kawaiiWidgetCaption(test.icon), test.caption) << test.icon.value_or("-");
  EXPECT_EQ(kawaiiCustomCaption(std::nullopt), "かわいい天気♡\nKawaii weather!");
  EXPECT_EQ(kawaiiCustomCaption("tornado"), "素晴らしい♡\nPerfect weather day!");
}

// Only exact raw values resolve; "pink" and "Ocean" become rainbow. Every theme's raw value
// round-trips back to the theme.
TEST(SuperCute, ThemesResolveExactlyAndUnknownIsRainbow) {
  EXPECT_EQ(resolveSuperCuteTheme("galaxy"), SuperCuteTheme::galaxy);
  EXPECT_EQ(resolveSuperCuteTheme("pink"), SuperCuteTheme::rainbow);
  EXPECT_EQ(resolveSuperCuteTheme("Ocean"), SuperCuteTheme::rainbow);
  EXPECT_EQ(resolveSuperCuteTheme(std::nullopt), SuperCuteTheme::rainbow);
  EXPECT_FALSE(superCuteThemeFromRawValue("pink").has_value());
  for (SuperCuteTheme theme : kAllSuperCuteThemes) EXPECT_EQ(superCuteThemeFromRawValue(rawValue(theme)), theme);
  EXPECT_EQ(superCutePalette(SuperCuteTheme::galaxy).size(), 5u);
  EXPECT_EQ(superCutePalette(SuperCuteTheme::coral).size(), 4u);
  EXPECT_EQ(superCuteVignetteOpacity(SuperCuteTheme::galaxy), 0.8);
}

// Twenty draws each must all come from the matching condition's table.
TEST(SuperCute, QuipsComeFromTheConditionsTable) {
  FixedWorld world;
  const std::vector<std::string> rain = {"Puddle-jumping weather!", "Cozy rainy cat naps!", "Drizzly whisker drops!",
                                         "Pitter-patter paws!", "Splish-splash magic!", "Raindrop adventures!"};
  const std::vector<std::string> sunshine = {"Sunshine & sparkles!", "Golden purr-fection!", "Bright whisker weather!",
                                             "Sunny cuddle time!", "Dazzling kitty rays!", "Gleaming paw prints!"};
  for (int draw = 0; draw < 20; ++draw) {
    EXPECT_TRUE(contains(rain, superCuteQuip("cloud.bolt.rain.fill")));
    EXPECT_TRUE(contains(sunshine, superCuteQuip("cloud.sun.fill")));
  }
}

// At time 0 the background is in its initial state. At 3.5 seconds it reaches the checked pulse,
// offset and rotation.
TEST(SuperCute, AnimationStartsFromItsInitialState) {
  const auto start = SuperCuteAnimatedBackground::atTime(SuperCuteTheme::ocean, 0);
  EXPECT_EQ(start.animationOffset, 0);
  EXPECT_EQ(start.pulseScale, 1.0);
  EXPECT_EQ(start.rotationAngle, 0);
  EXPECT_EQ(start.sparkleOpacity, 0.3);
  const auto later = SuperCuteAnimatedBackground::atTime(SuperCuteTheme::ocean, 3.5);
  EXPECT_NEAR(later.pulseScale, 1.4, 1e-9);
  EXPECT_NEAR(later.animationOffset, 42, 1e-9);
  EXPECT_NEAR(later.rotationAngle, 50.4, 1e-9);
}

// The large layout shows city, temperature, AQI and the photo prompt. Once aqi is cleared, no
// medium text mentions AQI.
TEST(SuperCute, LayoutsShowTheirTextsAndHideAbsentAirQuality) {
  FixedWorld world;
  TemporaryGroups groups;
  ASSERT_TRUE(groups.suite()->setAll(photo_testing::weatherSnapshot()));
  SuperCuteCatEntry entry;
  entry.date = kNow;
  entry.temperature = 21;
  entry.iconCode = "sun.max.fill";
  entry.widgetTheme = "sunset";
  entry.aqi = 12;
  const auto large = textsOf(SuperCuteDisplayWidgetView{entry}, requestFor(WidgetFamily::systemLarge, ui::ColorScheme::light));
  EXPECT_TRUE(contains(large, "DUBLIN"));
  EXPECT_TRUE(contains(large, "21°"));
  EXPECT_TRUE(contains(large, "AQI 12"));
  EXPECT_TRUE(contains(large, "Add Photo"));
  entry.aqi.reset();
  const auto medium = textsOf(SuperCuteDisplayWidgetView{entry}, requestFor(WidgetFamily::systemMedium, ui::ColorScheme::light));
  for (const auto& text : medium) EXPECT_EQ(text.find("AQI"), std::string::npos);
}

}  // namespace
}  // namespace purrcast
