// Golden images of the five photo widgets through their registered providers and views, with the
// demo photos and without, in several themes, light and dark.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "photo_test_support.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/testing/golden.h"
#include "widgets/photo/demo_photos.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {
namespace {

using photo_testing::FixedWorld;
using photo_testing::kNow;
using photo_testing::requestFor;
using testing::TemporaryGroups;
using ui::WidgetFamily;

// One golden: the image file's base name, the registered widget kind, the family, whether demo
// photos are written, and store values laid over the weather snapshot.
struct GoldenCase {
  std::string name;
  std::string kind;
  WidgetFamily family;
  bool withPhoto;
  std::map<std::string, store::Value> changes;
};

// Rain expected 1200 seconds, twenty minutes, after the shared test time with a 0.6 chance.
const std::map<std::string, store::Value> kRainSoon = {{"precip_expected", true},
                                                       {"precip_chance", 0.6},
                                                       {"precip_start_epoch", kNow + 1200},
                                                       {"precip_type", std::string("rain")}};

// Returns more with one key set, replacing any value it already had, so a theme can be combined
// with kRainSoon.
std::map<std::string, store::Value> theme(const std::string& key, const std::string& value,
                                          std::map<std::string, store::Value> more = {}) {
  more[key] = value;
  return more;
}

class PhotoWidgetGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PhotoWidgetGolden, MatchesTheRecordedImage) {
  const GoldenCase& test = GetParam();
  for (ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
    // Each scheme starts from a fresh world and a fresh store, so the light and dark images come
    // from identical data.
    FixedWorld world(kNow, 11);
    TemporaryGroups groups;
    auto suite = groups.suite();
    auto stored = photo_testing::weatherSnapshot();
    // Case values overwrite snapshot values with the same key.
    for (const auto& [key, value] : test.changes) stored[key] = value;
    // std::map::merge moves only keys not already present, so an existing value wins over the demo
    // photos' value for the same key.
    if (test.withPhoto) stored.merge(writeDemoPhotos(kNow));
    ASSERT_TRUE(suite->setAll(stored));
    const WidgetConfiguration* configuration = WeatherWidgetBundle::find(test.kind);
    ASSERT_NE(configuration, nullptr);
    // The kind must be registered with both a provider and a view and must offer this family;
    // otherwise the case would render nothing.
    ASSERT_TRUE(configuration->provider.has_value() && configuration->view) << test.kind;
    ASSERT_TRUE(configuration->offers(test.family));
    std::optional<AnyEntry> entry;
    TimelineContext context;
    context.family = test.family;
    // The snapshot must arrive through the callback before getSnapshot returns, because the next
    // check reads entry straight away.
    configuration->provider->getSnapshot(context, [&entry](AnyEntry snapshot) { entry = std::move(snapshot); });
    ASSERT_TRUE(entry.has_value());
    // The entry's JSON holds a null customCatImage exactly when no photo was written.
    EXPECT_EQ(entry->json["customCatImage"].is_null(), !test.withPhoto);
    // PURRCAST_PHOTO_GOLDENS is the folder of recorded images, and each case has a _light and a
    // _dark file there.
    const auto path = std::filesystem::path(PURRCAST_PHOTO_GOLDENS) /
                      (test.name + (scheme == ui::ColorScheme::dark ? "_dark.png" : "_light.png"));
    // The registered view draws the entry its own provider made, at the size and scheme of the
    // request for this family.
    ui::testing::expectMatchesGolden(ui::renderToImage(configuration->view(*entry), requestFor(test.family, scheme)), path);
  }
}

// The name generator uses each case's name as the test name, so names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PhotoWidgetGolden,
    ::testing::Values(
        GoldenCase{"custom_small_photo", "CustomCatDisplayWidget", WidgetFamily::systemSmall, true, kRainSoon},
        GoldenCase{"custom_medium_photo", "CustomCatDisplayWidget", WidgetFamily::systemMedium, true, kRainSoon},
        GoldenCase{"custom_large_photo", "CustomCatDisplayWidget", WidgetFamily::systemLarge, true, kRainSoon},
        GoldenCase{"custom_small_empty", "CustomCatDisplayWidget", WidgetFamily::systemSmall, false, {}},
        GoldenCase{"custom_medium_empty", "CustomCatDisplayWidget", WidgetFamily::systemMedium, false, {}},
        GoldenCase{"custom_large_empty", "CustomCatDisplayWidget", WidgetFamily::systemLarge, false, {}},
        GoldenCase{"custom_small_empty_retro", "CustomCatDisplayWidget", WidgetFamily::systemSmall, false,
                   theme("widget_theme", "retro")},
        GoldenCase{"custom_large_empty_retro", "CustomCatDisplayWidget", WidgetFamily::systemLarge, false,
                   theme("widget_theme", "retro")},
        GoldenCase{"custom_medium_photo_kawaii", "CustomCatDisplayWidget", WidgetFamily::systemMedium, true,
                   theme("widget_theme", "kawaii")},
        GoldenCase{"kitty_medium_photo_neon", "MyKittysForecastWidget", WidgetFamily::systemMedium, true,
                   theme("widget_theme", "neonGreen")},
        GoldenCase{"kitty_medium_empty_pink", "MyKittysForecastWidget", WidgetFamily::systemMedium, false,
                   theme("widget_theme", "pink")},
        GoldenCase{"snaps_small_photo_pink", "PawsitiveWeatherSnapsWidget", WidgetFamily::systemSmall, true,
                   theme("widget_theme", "pink", kRainSoon)},
        GoldenCase{"snaps_large_photo", "PawsitiveWeatherSnapsWidget", WidgetFamily::systemLarge, true, {}},
        GoldenCase{"supercute_small_photo", "SuperCuteDisplayWidget", WidgetFamily::systemSmall, true,
                   theme("superCute_widget_theme", "galaxy")},
        GoldenCase{"supercute_medium_photo", "SuperCuteDisplayWidget", WidgetFamily::systemMedium, true,
                   theme("superCute_widget_theme", "coral")},
        GoldenCase{"supercute_large_photo", "SuperCuteDisplayWidget", WidgetFamily::systemLarge, true, {}},
        GoldenCase{"supercute_small_empty", "SuperCuteDisplayWidget", WidgetFamily::systemSmall, false, {}},
        GoldenCase{"supercute_medium_empty_ocean", "SuperCuteDisplayWidget", WidgetFamily::systemMedium, false,
                   theme("superCute_widget_theme", "ocean")},
        GoldenCase{"supercute_large_empty_galaxy", "SuperCuteDisplayWidget", WidgetFamily::systemLarge, false,
                   theme("superCute_widget_theme", "galaxy")},
        GoldenCase{"kawaii_small_photo", "KawaiiWidget", WidgetFamily::systemSmall, true, {}},
        GoldenCase{"kawaii_medium_photo", "KawaiiWidget", WidgetFamily::systemMedium, true, {}},
        GoldenCase{"kawaii_small_empty", "KawaiiWidget", WidgetFamily::systemSmall, false, {}},
        GoldenCase{"kawaii_medium_empty", "KawaiiWidget", WidgetFamily::systemMedium, false, {}}),
    [](const ::testing::TestParamInfo<GoldenCase>& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace purrcast

namespace purrcast {
namespace {

// The animated background moved on: bubbles grown and turned, sparkles brighter, for every theme.
TEST(SuperCuteBackgroundGolden, LaterAnimationFrameOfEveryTheme) {
  // Each theme's background at 5.25 seconds, in a 158-point square.
  std::vector<ui::View> tiles;
  for (SuperCuteTheme theme : kAllSuperCuteThemes) {
    tiles.push_back(SuperCuteAnimatedBackground::atTime(theme, 5.25).body().frame(158, 158));
  }
  // Two rows of four with no spacing use the first eight tiles: 4 × 158 = 632 wide and 2 × 158 =
  // 316 high, matching the request size.
  const ui::View sheet = ui::VStack({ui::HStack({tiles[0], tiles[1], tiles[2], tiles[3]}, ui::VerticalAlignment::center, 0),
                                     ui::HStack({tiles[4], tiles[5], tiles[6], tiles[7]}, ui::VerticalAlignment::center, 0)},
                                    ui::HorizontalAlignment::center, 0);
  ui::RenderRequest request = photo_testing::requestFor(WidgetFamily::systemSmall, ui::ColorScheme::light);
  request.size = ui::Size{632, 316};
  // At scale 1 the image is exactly 632 by 316 pixels.
  request.scale = 1;
  ui::testing::expectMatchesGolden(ui::renderToImage(sheet, request),
                                   std::filesystem::path(PURRCAST_PHOTO_GOLDENS) / "supercute_backgrounds_frame.png");
}

}  // namespace
}  // namespace purrcast
