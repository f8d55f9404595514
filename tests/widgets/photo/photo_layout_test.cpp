// The laid-out photo widgets under real users' readings: a reading is drawn whole, at its design
// size wherever the row holds it, and no text is cut in the demo-like snapshot.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "photo_test_support.h"
#include "timeline/widget_catalogue.h"
#include "widgets/photo/demo_photos.h"

namespace purrcast {
namespace {

using photo_testing::FixedWorld;
using photo_testing::kNow;
using photo_testing::requestFor;
using testing::TemporaryGroups;
using ui::WidgetFamily;

// The widget laid out from its provider's snapshot entry, with a demo photo and rain starting in
// 20 minutes (so the small layouts draw the rain accent beside the readout).
ui::WidgetLayout laidOut(const std::string& kind, WidgetFamily family, std::int64_t temperature) {
  TemporaryGroups groups;
  auto stored = photo_testing::weatherSnapshot();
  stored["temperature"] = temperature;
  stored["precip_expected"] = true;
  stored["precip_chance"] = 0.6;
  stored["precip_start_epoch"] = kNow + 1200;
  stored["precip_type"] = std::string("rain");
  stored.merge(writeDemoPhotos(kNow));
  EXPECT_TRUE(groups.suite()->setAll(stored));
  const WidgetConfiguration* configuration = WeatherWidgetBundle::find(kind);
  EXPECT_NE(configuration, nullptr);
  std::optional<AnyEntry> entry;
  TimelineContext context;
  context.family = family;
  configuration->provider->getSnapshot(context, [&entry](AnyEntry snapshot) { entry = std::move(snapshot); });
  EXPECT_TRUE(entry.has_value());
  // Laid out while the group still exists: the views read the city and the rain from it.
  return ui::layoutWidget(configuration->view(*entry), requestFor(family, ui::ColorScheme::dark));
}

struct ReadingCase {
  std::string kind;
  WidgetFamily family;
  std::int64_t temperature;
  double height;  // the readout's lettering height
};

class PhotoReadout : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(PhotoReadout, IsWholeInPixelsAtTheExpectedHeightAndNoTextIsCut) {
  const ReadingCase& test = GetParam();
  FixedWorld world(kNow, 11);
  const ui::WidgetLayout layout = laidOut(test.kind, test.family, test.temperature);
  const std::string reading = std::to_string(test.temperature) + "°";
  const ui::LayoutNode& root = layout.content.root;
  int readouts = 0;
  for (const auto* node : root.findAll("PixelNumber")) {
    if (node->attributes.value("text", "") != reading) continue;
    ++readouts;
    EXPECT_NEAR(node->frame.size.height, test.height, 0.01) << reading;
  }
  const bool droplet = !root.findAll("PixelDroplet").empty();
  for (const auto* node : root.findAll("Text")) {
    EXPECT_FALSE(node->attributes.value("truncated", false)) << node->attributes.value("source", "");
  }
  EXPECT_EQ(readouts, 1) << reading << " is not drawn whole in pixels";
  if (test.kind != "SuperCuteDisplayWidget" && test.kind != "KawaiiWidget") {
    EXPECT_TRUE(droplet);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, PhotoReadout,
    ::testing::Values(
        // Two characters keep the design size in every layout.
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemSmall, 14, 34},
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemMedium, 14, 44},
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemLarge, 29, 54},
        ReadingCase{"SuperCuteDisplayWidget", WidgetFamily::systemSmall, 14, 34},
        ReadingCase{"SuperCuteDisplayWidget", WidgetFamily::systemMedium, 14, 44},
        ReadingCase{"SuperCuteDisplayWidget", WidgetFamily::systemLarge, 29, 54},
        ReadingCase{"KawaiiWidget", WidgetFamily::systemSmall, 14, 34},
        ReadingCase{"KawaiiWidget", WidgetFamily::systemMedium, 14, 44},
        // Three characters (92 points at 34) beside the rain accent or the artwork of a small
        // widget, and in the wider layouts: whole pixels at the design size.
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemSmall, -38, 34},
        ReadingCase{"MyKittysForecastWidget", WidgetFamily::systemSmall, -23, 34},
        ReadingCase{"PawsitiveWeatherSnapsWidget", WidgetFamily::systemSmall, 104, 34},
        ReadingCase{"SuperCuteDisplayWidget", WidgetFamily::systemSmall, -40, 34},
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemMedium, -38, 44},
        ReadingCase{"CustomCatDisplayWidget", WidgetFamily::systemLarge, 104, 54}),
    [](const ::testing::TestParamInfo<ReadingCase>& caseInfo) {
      const ReadingCase& reading = caseInfo.param;
      return reading.kind + "_" + std::to_string(static_cast<int>(reading.family)) + "_" +
             (reading.temperature < 0 ? "minus" : "") + std::to_string(std::abs(reading.temperature));
    });

}  // namespace
}  // namespace purrcast
