/*
 * Tests the photo widget providers against the shared store. Placeholders carry fixed values and
 * leave the store alone, entries read the snapshot and treat a wrongly typed value as absent, the
 * SuperCute theme falls back through the app theme, timelines hold two entries, and JSON shows the
 * record's fields. Each test installs a FixedWorld so every date is relative to kNow. Each test
 * that reads the store also makes a TemporaryGroups, so the group it writes to is thrown away
 * afterwards.
 */
#include <gtest/gtest.h>

#include "photo_test_support.h"
#include "widgets/photo/photo_providers.h"

namespace purrcast {
namespace {

using photo_testing::FixedWorld;
using photo_testing::kNow;
using testing::TemporaryGroups;

// Each provider's placeholder has its own fixed values. The custom cat one has no photo, while the
// other custom-cat kinds carry a bundled image.
TEST(Placeholders, CarryTheFixedValues) {
  FixedWorld world;
  const TimelineContext context;
  const CustomCatEntry custom = CustomCatProvider{}.placeholder(context);
  EXPECT_EQ(custom.date, kNow);
  EXPECT_FALSE(custom.customCatImage);
  EXPECT_EQ(custom.temperature, 16);
  EXPECT_EQ(custom.iconCode, "sun.max.fill");
  EXPECT_EQ(custom.isDaylight, true);
  EXPECT_EQ(custom.widgetTheme, "default");
  EXPECT_EQ(custom.aqi, 42);
  // An hour before the installed clock, so placeholder dates follow FixedWorld rather than real
  // time.
  EXPECT_EQ(custom.aqiDate, kNow - 3600);

  const CustomCatEntry kitty = MyKittysForecastProvider{}.placeholder(context);
  EXPECT_TRUE(kitty.customCatImage);  // the "hermes-new" asset
  EXPECT_EQ(kitty.temperature, 18);
  EXPECT_EQ(kitty.iconCode, "cloud.sun.fill");
  // This placeholder has no air quality reading and no air quality date.
  EXPECT_FALSE(kitty.aqi);
  EXPECT_FALSE(kitty.aqiDate);

  const CustomCatEntry snaps = PawsitiveWeatherSnapsProvider{}.placeholder(context);
  EXPECT_TRUE(snaps.customCatImage);  // the "cat-placeholder-3" asset
  EXPECT_EQ(snaps.temperature, 20);
  EXPECT_EQ(snaps.iconCode, "lasso.badge.sparkles");

  const KawaiiWidgetEntry kawaii = KawaiiWidgetProvider{}.placeholder(context);
  EXPECT_FALSE(kawaii.customCatImage);
  EXPECT_EQ(kawaii.temperature, 24);

  const SuperCuteCatEntry cute = SuperCuteCatProvider{}.placeholder(context);
  EXPECT_EQ(cute.widgetTheme, "rainbow");
  EXPECT_EQ(cute.aqi, 42);
  EXPECT_EQ(cute.aqiDate, kNow - 3600);
}

// A placeholder must not open or create the group: its temperature is still 16, and no app group
// directory appears under the temporary root.
TEST(Placeholders, DoNotTouchTheStore) {
  FixedWorld world;
  TemporaryGroups groups;  // no container at all
  EXPECT_EQ(CustomCatProvider{}.placeholder({}).temperature, 16);
  EXPECT_FALSE(std::filesystem::exists(groups.root() / std::string(store::kAppGroupIdentifier)));
}

// With the suite closed, every stored field is absent. Only the theme falls back: "default" for
// the custom-cat kinds and "rainbow" for SuperCute.
TEST(Entries, WithoutASuiteHoldOnlyTheFallbackTheme) {
  FixedWorld world;
  TemporaryGroups groups;  // the container is missing, so the suite does not open
  const CustomCatEntry custom = CustomCatProvider{}.entry(kNow);
  EXPECT_FALSE(custom.temperature);
  EXPECT_FALSE(custom.iconCode);
  EXPECT_FALSE(custom.isDaylight);
  EXPECT_FALSE(custom.aqi);
  EXPECT_EQ(custom.widgetTheme, "default");
  EXPECT_EQ(MyKittysForecastProvider{}.entry(kNow).widgetTheme, "default");
  const SuperCuteCatEntry cute = SuperCuteCatProvider{}.entry(kNow);
  EXPECT_EQ(cute.widgetTheme, "rainbow");
  EXPECT_FALSE(cute.aqi);
  EXPECT_FALSE(KawaiiWidgetProvider{}.entry(kNow).temperature);
}

// Values stored under the wrong type are not converted. A string "14" gives no temperature, and
// integer 1 gives no daylight flag. With the suite open, a missing aqi reads as 0, while an
// aqi_date of 0 reads as no date.
TEST(Entries, ReadTheSnapshotWithTypedFallbacks) {
  FixedWorld world;
  TemporaryGroups groups;
  auto suite = groups.suite();
  suite->setString("temperature", "14");  // wrong kind: no temperature
  suite->setString("weather_symbolName", "cloud.rain.fill");
  suite->setInteger("weather_isDaylight", 1);  // wrong kind: no flag
  suite->setReal("aqi_date", 0);
  const CustomCatEntry custom = CustomCatProvider{}.entry(kNow);
  EXPECT_FALSE(custom.temperature);
  EXPECT_EQ(custom.iconCode, "cloud.rain.fill");
  EXPECT_FALSE(custom.isDaylight);
  EXPECT_EQ(custom.aqi, 0);  // absent key, open suite: present as 0
  EXPECT_FALSE(custom.aqiDate);
  EXPECT_EQ(custom.widgetTheme, "default");
  // Slots 2 and 3 never carry air quality.
  suite->setInteger("aqi", 77);
  EXPECT_FALSE(MyKittysForecastProvider{}.entry(kNow).aqi);
  EXPECT_FALSE(PawsitiveWeatherSnapsProvider{}.entry(kNow).aqi);
  // Rewritten with the right kinds, the same keys now read through: temperature -3, the false
  // flag, aqi 77 and its date.
  suite->setInteger("temperature", -3);
  suite->setBoolean("weather_isDaylight", false);
  suite->setReal("aqi_date", kNow - 60);
  const SuperCuteCatEntry cute = SuperCuteCatProvider{}.entry(kNow);
  EXPECT_EQ(cute.temperature, -3);
  EXPECT_EQ(cute.isDaylight, false);
  EXPECT_EQ(cute.aqi, 77);
  EXPECT_EQ(cute.aqiDate, kNow - 60);
}

// An explicit SuperCute theme wins. Without one, the app theme passes through as stored, even one
// the view later replaces, and with neither the theme is rainbow. A stored empty string is kept
// rather than replaced.
TEST(SuperCuteTheme, FallsBackThroughTheAppThemeToRainbow) {
  const struct {
    std::optional<std::string> superCute, appTheme;
    std::string expected;
  } cases[] = {
      {"galaxy", "pink", "galaxy"},
      {std::nullopt, "pink", "pink"},  // the view resolves it (to rainbow)
      {std::nullopt, std::nullopt, "rainbow"},
      {"", "pink", ""},
  };
  for (const auto& test : cases) {
    // Each case gets a fresh group, so keys written for an earlier case cannot leak into the next.
    TemporaryGroups groups;
    auto suite = groups.suite();
    if (test.superCute) suite->setString("superCute_widget_theme", *test.superCute);
    if (test.appTheme) suite->setString("selectedAppTheme", *test.appTheme);
    EXPECT_EQ(SuperCuteCatProvider{}.entry(kNow).widgetTheme, test.expected);
  }
}

// The timeline must hold entries at kNow and kNow + 1800, both built from the same snapshot and
// photo, with an at-end reload.
TEST(Timelines, HoldTwoIdenticalEntriesHalfAnHourApartSharingThePhoto) {
  FixedWorld world;
  TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite->setAll(photo_testing::weatherSnapshot()));
  // Written into the group's photo directory and named under the slot 2 key, which the
  // MyKittysForecast provider reads.
  photo_testing::writeTestPhoto("cat.jpg");
  suite->setString("customCatWidgetImage_slot2_fileName", "cat.jpg");
  std::optional<Timeline<CustomCatEntry>> timeline;
  MyKittysForecastProvider{}.getTimeline({}, [&](Timeline<CustomCatEntry> result) { timeline = std::move(result); });
  ASSERT_TRUE(timeline.has_value());  // the snapshot is fresh: built at once
  ASSERT_EQ(timeline->entries.size(), 2u);
  EXPECT_EQ(timeline->entries[0].date, kNow);
  EXPECT_EQ(timeline->entries[1].date, kNow + 1800);
  EXPECT_TRUE(timeline->entries[0].customCatImage);
  EXPECT_EQ(timeline->entries[0].customCatImage, timeline->entries[1].customCatImage);
  EXPECT_EQ(timeline->entries[1].temperature, 14);
  EXPECT_EQ(timeline->policy, ReloadPolicy::atEnd());
}

// In JSON a photo appears as a width and height object and a missing photo as null. The Kawaii
// entry has no widgetTheme key.
TEST(Json, NamesTheRecordFieldsAndDescribesThePhoto) {
  FixedWorld world;
  TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite->setAll(photo_testing::weatherSnapshot()));
  photo_testing::writeTestPhoto("cat.jpg", 400, 300);
  suite->setString("superCuteCatWidgetImage_fileName", "cat.jpg");
  const nlohmann::json cute = toJson(SuperCuteCatProvider{}.entry(kNow));
  EXPECT_EQ(cute["customCatImage"], (nlohmann::json{{"width", 400}, {"height", 300}}));
  // Rainbow because the snapshot stores only widget_theme, with no SuperCute or app theme key.
  EXPECT_EQ(cute["widgetTheme"], "rainbow");
  EXPECT_EQ(cute["aqiDate"], kNow - 1800);
  const nlohmann::json custom = toJson(CustomCatProvider{}.entry(kNow));
  EXPECT_TRUE(custom["customCatImage"].is_null());
  EXPECT_EQ(custom["temperature"], 14);
  const nlohmann::json kawaii = toJson(KawaiiWidgetProvider{}.entry(kNow));
  EXPECT_FALSE(kawaii.contains("widgetTheme"));
  EXPECT_EQ(kawaii["iconCode"], "cloud.sun.fill");
}

}  // namespace
}  // namespace purrcast
