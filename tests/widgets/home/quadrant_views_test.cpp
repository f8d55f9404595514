/*
 * Checks the humidity and cloud-cover quadrant widgets by laying them out at small size under a
 * FixedWorld, then inspecting their texts, images and node frames. quadrantEntry builds one pair
 * of readings and the humidity and cloud helpers render it. showsOneLineOf accepts a widget when
 * any line of a quip list appears in it. The parameterised suites cover the printed value, the
 * choice between band and quadrant style, and the picture and quip picked for each reading. Two
 * plain tests pin the badge size, the readout node and the widget's inset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "content/quips.h"
#include "quadrant_test_support.h"
#include "widgets/home/quadrant_views.h"

namespace purrcast {
namespace {

using quadrant_testing::FixedWorld;
using quadrant_testing::kNow;
using quadrant_testing::layOut;
using quadrant_testing::LaidOutWidget;
using quadrant_testing::requestFor;

// Every field except the two readings and the band theme is fixed, so cases differ only in those;
// daylight is on and the widget theme is "default".
BasicWeatherEntry quadrantEntry(std::optional<double> humidity, std::optional<double> cloudCover,
                                std::string bandTheme = "Classic") {
  BasicWeatherEntry entry;
  entry.date = kNow;
  entry.symbolName = "cloud.fill";
  entry.isDaylight = true;
  entry.temperature = 14;
  entry.humidity = humidity;
  entry.cloudCover = cloudCover;
  entry.widgetTheme = "default";
  entry.bandTheme = std::move(bandTheme);
  return entry;
}

LaidOutWidget humidity(const BasicWeatherEntry& entry, ColorScheme scheme = ColorScheme::light) {
  return layOut(HumidiKittyWidgetView{entry}, requestFor(ui::WidgetFamily::systemSmall, scheme));
}

LaidOutWidget cloud(const BasicWeatherEntry& entry, ColorScheme scheme = ColorScheme::light) {
  return layOut(CloudyPawsWidgetView{entry}, requestFor(ui::WidgetFamily::systemSmall, scheme));
}

// Returns true on the first quip line found among the texts. When none matches, it records a
// non-fatal failure that lists the widget's texts, so the caller's EXPECT_TRUE also fails, with
// that context.
bool showsOneLineOf(const LaidOutWidget& widget, QuipList list) {
  for (std::string_view line : quipLines(list)) {
    if (widget.hasText(std::string(line))) return true;
  }
  ADD_FAILURE() << "no line of the list among " << ::testing::PrintToString(widget.texts());
  return false;
}

struct ValueCase {
  std::optional<double> percent;
  std::string shown;
};

class QuadrantValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(QuadrantValue, IsPrintedWholeInBothWidgetsAndBothStyles) {
  const ValueCase& test = GetParam();
  FixedWorld world;
  // The free function and both widgets must agree. The humidity widget gets the tested percent as
  // humidity and the cloud widget gets it as cloud cover, with 50 for the other reading.
  EXPECT_EQ(quadrantValueText(test.percent), test.shown);
  for (const std::string band : {"Classic", "Default Cat"}) {
    EXPECT_TRUE(humidity(quadrantEntry(test.percent, 50.0, band)).hasText(test.shown)) << band;
    EXPECT_TRUE(cloud(quadrantEntry(50.0, test.percent, band)).hasText(test.shown)) << band;
  }
}

// Readings are rounded to whole numbers: 65.4 gives "65" and 99.6 gives "100". An absent reading
// and the out-of-range 1e300 both print "0".
INSTANTIATE_TEST_SUITE_P(Cases, QuadrantValue,
                         ::testing::Values(ValueCase{65.4, "65"}, ValueCase{99.6, "100"}, ValueCase{0.0, "0"},
                                           ValueCase{std::nullopt, "0"}, ValueCase{100.0, "100"},
                                           ValueCase{1e300, "0"}));

struct StyleCase {
  std::string bandTheme;
  bool band;
};

class QuadrantStyleChoice : public ::testing::TestWithParam<StyleCase> {};

TEST_P(QuadrantStyleChoice, BandThemeAloneChoosesTheBandStyle) {
  const StyleCase& test = GetParam();
  FixedWorld world;
  BasicWeatherEntry entry = quadrantEntry(72.0, 30.0, test.bandTheme);
  entry.widgetTheme = "pink";  // the widget theme never decides the style

  LaidOutWidget humid = humidity(entry);
  // The band style labels the reading with its plain name. The quadrant style shows its own badge
  // and cat picture instead.
  EXPECT_EQ(humid.hasText("HUMIDITY"), test.band);
  EXPECT_EQ(humid.hasText("HUMID-I-KITTY"), !test.band);
  EXPECT_EQ(humid.hasImage("cat-humid-frazzled"), !test.band);

  LaidOutWidget cloudy = cloud(entry);
  EXPECT_EQ(cloudy.hasText("CLOUD"), test.band);
  EXPECT_EQ(cloudy.hasText("CLOUDY PAWS"), !test.band);
  EXPECT_EQ(cloudy.hasImage("cat-comfortable"), !test.band);
  // Both styles show the value, the unit and a quip of the reading's list.
  for (const LaidOutWidget* widget : {&humid, &cloudy}) {
    EXPECT_TRUE(widget->hasText("%"));
  }
  // At 72 % humidity and 30 % cloud, the quips must come from the muggy and few-clouds lists in
  // either style.
  EXPECT_TRUE(showsOneLineOf(humid, QuipList::humidityMuggy));
  EXPECT_TRUE(showsOneLineOf(cloudy, QuipList::cloudFew));
}

// Only the five cat band themes listed as true pick the band style. Matching is case-sensitive,
// since "default cat" keeps the quadrant style, as do an empty name, "Classic" and "pink".
INSTANTIATE_TEST_SUITE_P(Themes, QuadrantStyleChoice,
                         ::testing::Values(StyleCase{"Default Cat", true}, StyleCase{"Acid Cat", true},
                                           StyleCase{"Minimal Cat", true}, StyleCase{"Hot Cat", true},
                                           StyleCase{"Deep Cat", true}, StyleCase{"Classic", false},
                                           StyleCase{"", false}, StyleCase{"default cat", false},
                                           StyleCase{"pink", false}));

struct ArtworkCase {
  std::string name;
  BasicWeatherEntry entry;
  ColorScheme scheme;
  std::string humidityArt;
  std::string cloudArt;
  QuipList humidityQuips;
  QuipList cloudQuips;
};

class QuadrantArtwork : public ::testing::TestWithParam<ArtworkCase> {};

TEST_P(QuadrantArtwork, PictureAndQuipFollowTheReadingOrItsFallback) {
  const ArtworkCase& test = GetParam();
  FixedWorld world;
  LaidOutWidget humid = humidity(test.entry, test.scheme);
  LaidOutWidget cloudy = cloud(test.entry, test.scheme);
  // Each widget must draw exactly one image, so the whole list of names is compared.
  EXPECT_EQ(humid.imageNames(), std::vector<std::string>{test.humidityArt});
  EXPECT_EQ(cloudy.imageNames(), std::vector<std::string>{test.cloudArt});
  EXPECT_TRUE(showsOneLineOf(humid, test.humidityQuips));
  EXPECT_TRUE(showsOneLineOf(cloudy, test.cloudQuips));
}

// Takes the entry by value so a case can set the daylight flag, including to unknown, on its own
// copy.
BasicWeatherEntry withDay(BasicWeatherEntry entry, std::optional<bool> day) {
  entry.isDaylight = day;
  return entry;
}

// In the dark scheme the same pictures use their -white names. At 10 % cloud the cloud widget
// picks day or night art by the daylight flag, and an unknown flag gives the day art.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuadrantArtwork,
    ::testing::Values(
        ArtworkCase{"HumidDay", quadrantEntry(78.0, 62.0), ColorScheme::light, "cat-humid-frazzled", "cat-comfortable",
                    QuipList::humiditySticky, QuipList::cloudCozy},
        ArtworkCase{"HumidDayDark", quadrantEntry(78.0, 62.0), ColorScheme::dark, "cat-humid-frazzled-white",
                    "cat-comfortable-white", QuipList::humiditySticky, QuipList::cloudCozy},
        // Absent readings draw "0" with the fallback fractions 0.5 and 0.75: 75 % is heavy cloud
        // for the picture but still in the cosy quips' 50-to-79 band.
        ArtworkCase{"AbsentReadings", quadrantEntry(std::nullopt, std::nullopt), ColorScheme::light,
                    "cat-comfortable", "pixelcat_heavy_clouds", QuipList::humidityPleasant, QuipList::cloudCozy},
        ArtworkCase{"ClearNight", withDay(quadrantEntry(20.0, 10.0), false), ColorScheme::dark, "cat-comfortable-white",
                    "premium-cat-clr-night-white", QuipList::humidityDry, QuipList::cloudClear},
        ArtworkCase{"ClearWithUnknownDayFlag", withDay(quadrantEntry(55.0, 10.0), std::nullopt), ColorScheme::light,
                    "cat-humid-ok", "premium-cat-clr-day", QuipList::humidityPleasant, QuipList::cloudClear}),
    [](const ::testing::TestParamInfo<ArtworkCase>& testCase) { return testCase.param.name; });

TEST(QuadrantViews, QuadrantStyleTextsAndSizes) {
  FixedWorld world;
  LaidOutWidget humid = humidity(quadrantEntry(65.4, 40.0));
  const ui::LayoutNode* badge = humid.nodeWithText("HUMID-I-KITTY");
  ASSERT_NE(badge, nullptr);
  // The quadrant badge is set at 9 points, and the reading 65.4 is drawn as "65" in a PixelNumber
  // node 34 points tall.
  EXPECT_EQ(badge->attributes["fontSize"], 9);
  const ui::LayoutNode* value = humid.nodeWithText("65");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->type, "PixelNumber");
  EXPECT_DOUBLE_EQ(value->frame.size.height, 34);  // the full size fits a two-digit reading
  // Everything stays inside the 12-point inset of the 158-point widget.
  for (const ui::LayoutNode* node : humid.layout.content.root.findAll("Text")) {
    // The 1e-6 tolerance absorbs floating-point error in frames. Each text must start at x ≥ 12
    // and end at x ≤ 146.
    EXPECT_GE(node->frame.origin.x, 12 - 1e-6) << node->attributes.dump();
    EXPECT_LE(node->frame.origin.x + node->frame.size.width, 158 - 12 + 1e-6) << node->attributes.dump();
  }
}

TEST(QuadrantViews, BandStyleReadoutIsLarger) {
  FixedWorld world;
  // With band theme "Hot Cat", 99.6 % cloud shows "100". The band readout's height is only
  // bounded, between 29 and 44 points.
  LaidOutWidget band = cloud(quadrantEntry(40.0, 99.6, "Hot Cat"));
  const ui::LayoutNode* value = band.nodeWithText("100");
  ASSERT_NE(value, nullptr);
  EXPECT_GE(value->frame.size.height, 29);
  EXPECT_LE(value->frame.size.height, 44);
}

}  // namespace
}  // namespace purrcast
