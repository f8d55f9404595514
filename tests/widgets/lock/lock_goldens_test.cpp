// Golden images of every lock-screen widget in each of its families and rendering modes, drawn
// through the catalogue on the lock-screen backdrop. PURRCAST_RECORD_GOLDENS=1 records them.
#include <gtest/gtest.h>

#include "lock_test_support.h"
#include "tests/support/temporary_groups.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/testing/golden.h"

namespace purrcast {
namespace {

// Kinds looked up in the widget bundle. Each is rendered in every family its configuration
// declares and in three rendering modes, with one golden per combination.
const std::vector<std::string> kLockKinds = {
    "NoCatRectangularWidget",      "PremiumCat6TempCircularWidget",       "Catw00RectangularWidget",
    "Catw01CircularWidget",        "CatweCircularWidget",                 "CatWithWeatherOverlayCircularWidget",
    "LockCatCircularWidget",       "LockCatRectangularWidget",            "LockCatRectangularWidget2",
    "LockScreenWeatherWidget",     "RainWatchRectangularWidget",          "ConditionIconCircularWidget",
};

std::filesystem::path goldenPath(const std::string& name) {
  // PURRCAST_LOCK_GOLDENS names the goldens directory; each file is named kind-family-mode with a
  // .png extension.
  return std::filesystem::path(PURRCAST_LOCK_GOLDENS) / (name + ".png");
}

// Wraps a SimpleEntry with its date and its JSON form, the shape that a configuration's view
// takes.
AnyEntry anyEntry(const SimpleEntry& entry) { return AnyEntry{entry.date, toJson(entry), entry}; }

TEST(LockScreenGoldens, EveryKindFamilyAndMode) {
  testing::TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  // Rain expected later today, so the rain watch shows its chance and start.
  suite->setBoolean("precip_expected", true);
  suite->setReal("precip_chance", 0.4);
  // Rain starts 30 minutes after the lock-test now.
  suite->setReal("precip_start_epoch", testing::kLockTestNow + 1800);
  suite->setString("precip_type", "rain");

  const AnyEntry entry = anyEntry(testing::dublinEntry());
  for (const auto& kind : kLockKinds) {
    const WidgetConfiguration* configuration = WeatherWidgetBundle::find(kind);
    ASSERT_NE(configuration, nullptr) << kind;
    // A configuration without a view fails here, before any rendering.
    ASSERT_TRUE(configuration->view) << kind;
    for (WidgetFamily family : configuration->widgetFamilies()) {
      for (auto mode : {ui::RenderingMode::fullColor, ui::RenderingMode::accented, ui::RenderingMode::vibrant}) {
        auto request = testing::lockRequest(family, mode);
        // Scale 3 replaces the request's scale, so every golden has the same pixel density.
        request.scale = 3;
        const auto image = ui::renderToImage(configuration->view(entry), request);
        const std::string name = kind + "-" + std::string(ui::name(family)) + "-" + std::string(ui::name(mode));
        ui::testing::expectMatchesGolden(image, goldenPath(name));
      }
    }
  }
}

TEST(LockScreenGoldens, RainWatchWithoutRain) {
  // The fresh suite gets no rain keys, so the rain watch draws its no-rain state against a golden
  // of its own.
  testing::TemporaryGroups groups;
  const AnyEntry entry = anyEntry(testing::dublinEntry());
  const WidgetConfiguration* rainWatch = WeatherWidgetBundle::find("RainWatchRectangularWidget");
  ASSERT_NE(rainWatch, nullptr);
  auto request = testing::lockRequest(WidgetFamily::accessoryRectangular, ui::RenderingMode::fullColor);
  request.scale = 3;
  ui::testing::expectMatchesGolden(ui::renderToImage(rainWatch->view(entry), request),
                                   goldenPath("RainWatchRectangularWidget-noRain"));
}

}  // namespace
}  // namespace purrcast
