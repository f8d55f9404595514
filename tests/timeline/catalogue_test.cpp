/*
 * Checks the widget bundle's catalogue. body() must list exactly the expected kinds in gallery
 * order. Each row looked up with find() must carry its own families, margin flag and display name.
 * Every row whose provider name is the main one must carry a provider.
 */
#include "timeline/widget_catalogue.h"

#include <gtest/gtest.h>

namespace purrcast {
namespace {

TEST(WeatherWidgetBundle, ThirtyRowsInGalleryOrder) {
  const std::vector<std::string> expected = {
      "HermesWidget", "HumidiKittyWidget", "SolarWhiskersWidget", "CustomCatDisplayWidget",
      "SuperCuteDisplayWidget", "KawaiiWidget", "CloudyPawsWidget", "MyKittysForecastWidget",
      "PawsitiveWeatherSnapsWidget", "NoCatRectangularWidget", "PremiumCat6TempCircularWidget",
      "Catw00RectangularWidget", "Catw01CircularWidget", "CatweCircularWidget",
      "CatWithWeatherOverlayCircularWidget", "LockCatCircularWidget", "LockCatRectangularWidget",
      "LockCatRectangularWidget2", "LockScreenWeatherWidget", "RainWatchRectangularWidget",
      "ConditionIconCircularWidget", "com.morva.morva-weather.WeatherWidget", "WeatherWidgetLiveActivity",
      "CatWidget", "MorvaCatWidget", "FinleyCatWidget", "SideCatWidget", "MonoCatWidget", "DarkWeatherWidget",
      "LazyWhiteCatWidget"};
  const auto& body = WeatherWidgetBundle::body();
  // Asserted rather than expected, so a length mismatch stops the test before the loop below
  // indexes past the end of body.
  ASSERT_EQ(body.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) EXPECT_EQ(body[index].kind, expected[index]);
}

TEST(WeatherWidgetBundle, RowsCarryTheirFamiliesAndMargins) {
  // find returns a pointer, null for an unknown kind (as the last check shows), so the kinds
  // dereferenced directly below must be present.
  const auto* lock = WeatherWidgetBundle::find("LockScreenWeatherWidget");
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->families,
            (std::vector<std::string>{"accessoryInline", "accessoryCircular", "accessoryRectangular"}));
  EXPECT_EQ(WeatherWidgetBundle::find("HermesWidget")->contentMarginsDisabled, true);
  EXPECT_EQ(WeatherWidgetBundle::find("CatWidget")->contentMarginsDisabled, false);
  EXPECT_EQ(WeatherWidgetBundle::find("KawaiiWidget")->displayName, "かわいいウィジェット Kawaii Widget");
  // The live-activity row is the only kind here checked to carry the single activity family rather
  // than widget families.
  EXPECT_EQ(WeatherWidgetBundle::find("WeatherWidgetLiveActivity")->families, std::vector<std::string>{"activity"});
  EXPECT_FALSE(WeatherWidgetBundle::find("NotAWidget"));
  // Two display names repeat with different kinds.
  EXPECT_EQ(WeatherWidgetBundle::find("CatweCircularWidget")->displayName,
            WeatherWidgetBundle::find("CatWidget")->displayName);
}

TEST(WeatherWidgetBundle, MainProviderRowsHaveProviders) {
  for (const auto& row : WeatherWidgetBundle::body()) {
    // Rows are matched by the provider name string; rows naming any other provider are not checked
    // for a provider value.
    if (row.providerName == "Provider") {
      EXPECT_TRUE(row.provider.has_value()) << row.kind;
    }
  }
}

}  // namespace
}  // namespace purrcast
