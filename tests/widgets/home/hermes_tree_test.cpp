/*
 * Checks the Hermes home-screen widget by laying out or rendering HermesWidgetEntryView for a
 * family and colour scheme, then inspecting the node tree or the pixels. The helpers hermes,
 * hasSymbol and cornerColour each build a fresh view from a SimpleEntry. A test changes fields of
 * sampleEntry() and runs a helper again. The cases cover the place label, which layout each family
 * gets, the plain and band-poster styles chosen by bandTheme, and how optional humidity and
 * air-quality readings show or hide their cells.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "classic_test_support.h"
#include "content/band_theme.h"
#include "widgets/home/hermes_widget.h"

namespace purrcast {
namespace {

using testing::LaidOutWidget;
using testing::layOut;
using testing::requestFor;
using testing::sampleEntry;
using ui::ColorScheme;
using ui::WidgetFamily;

// Always passes true as the third requestFor argument; the scheme is light unless a test asks for
// dark.
LaidOutWidget hermes(const SimpleEntry& entry, WidgetFamily family, ColorScheme scheme = ColorScheme::light) {
  return layOut(HermesWidgetEntryView{entry}.body(), requestFor(family, scheme, true));
}

// Only SystemImage nodes can match. A node without a "symbol" attribute compares as "", so it
// never matches a non-empty name.
bool hasSymbol(const LaidOutWidget& laidOut, const std::string& symbol) {
  const auto nodes = laidOut.nodes();
  return std::any_of(nodes.begin(), nodes.end(), [&](const ui::LayoutNode* node) {
    return node->type == "SystemImage" && node->attributes.value("symbol", "") == symbol;
  });
}

// A pixel near the leading edge halfway down (the background there), 0-255 per channel.
std::array<int, 3> cornerColour(const SimpleEntry& entry, WidgetFamily family) {
  // Renders to pixels instead of laying out, because the band background colour can only be
  // checked in the bitmap.
  const ui::RenderedImage image =
      ui::renderToImage(HermesWidgetEntryView{entry}.body(), requestFor(family, ColorScheme::light, true));
  // Inside the padding, away from the rounded corners.
  const std::size_t row = static_cast<std::size_t>(image.bitmap.height / 2);
  // Row-major indexing at x = 6 on the middle row: for a bitmap w wide and h tall, the index is (h
  // / 2) * w + 6.
  const std::uint32_t pixel = image.bitmap.pixels[row * static_cast<std::size_t>(image.bitmap.width) + 6];
  // Red comes from bits 16-23, green from 8-15 and blue from 0-7; the top byte is ignored.
  return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

TEST(HermesPlaceLabel, UpperCasedDisplayNameOrTracking) {
  SimpleEntry entry = sampleEntry();
  // The cases expect the first comma part in upper case, a leading numeric part skipped ("75001,
  // Paris" gives PARIS), non-ASCII letters upper-cased as well, and TRACKING for both an empty
  // city and an absent one.
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"Bangkok, Thailand", "BANGKOK"},
      {"75001, Paris, France", "PARIS"},
      {"Zürich", "ZÜRICH"},
      {"", "TRACKING"},
      {std::nullopt, "TRACKING"},
  };
  for (const auto& [city, expected] : cases) {
    entry.city = city;
    EXPECT_EQ(hermesPlaceLabel(entry), expected);
  }
}

TEST(HermesWidget, MediumFamilyDrawsTheMediumViewOthersTheSmall) {
  const SimpleEntry entry = sampleEntry();
  // Large gets the small layout. The location.fill symbol appears only in the medium view, while
  // the HERMES title and the "free" cat image appear in all three families.
  const std::pair<WidgetFamily, bool> cases[] = {{WidgetFamily::systemSmall, false},
                                                 {WidgetFamily::systemMedium, true},
                                                 {WidgetFamily::systemLarge, false}};
  for (const auto& [family, medium] : cases) {
    const auto laidOut = hermes(entry, family);
    EXPECT_EQ(hasSymbol(laidOut, "location.fill"), medium) << ui::name(family);
    EXPECT_TRUE(laidOut.hasText("HERMES")) << ui::name(family);
    EXPECT_TRUE(laidOut.hasImage("free")) << ui::name(family);
  }
}

TEST(HermesWidget, HermesStyleTextsInBothSizes) {
  SimpleEntry entry = sampleEntry();
  for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
    // City and temperature are set again at the top of each pass because the end of the previous
    // pass resets them.
    entry.city = "Bangkok, Thailand";
    entry.temperature = 32;
    auto laidOut = hermes(entry, family);
    EXPECT_TRUE(laidOut.hasText("BANGKOK")) << ui::name(family);
    const auto* temperature = laidOut.nodeWithText("32°");
    ASSERT_NE(temperature, nullptr);
    // The temperature is drawn as pixel digits, not as a Text node.
    EXPECT_EQ(temperature->type, "PixelNumber");
    // Pixel readouts: 34 points in the small view, 54 in the medium.
    EXPECT_DOUBLE_EQ(temperature->frame.size.height, family == WidgetFamily::systemSmall ? 34 : 54);

    // With both values absent, the view shows TRACKING and 0° rather than leaving the slots empty.
    entry.city.reset();
    entry.temperature.reset();
    laidOut = hermes(entry, family);
    EXPECT_TRUE(laidOut.hasText("TRACKING")) << ui::name(family);
    EXPECT_TRUE(laidOut.hasText("0°")) << ui::name(family);
  }
}

TEST(HermesWidget, ConditionIconFollowsTheScheme) {
  const SimpleEntry entry = sampleEntry();
  for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
    EXPECT_TRUE(hermes(entry, family, ColorScheme::light).hasImage("sunny"));
    const auto dark = hermes(entry, family, ColorScheme::dark);
    // The dark scheme swaps the condition asset to "sunny-white", while the cat asset stays the
    // same in both schemes.
    EXPECT_TRUE(dark.hasImage("sunny-white"));
    EXPECT_TRUE(dark.hasImage("free"));
  }
}

TEST(HermesWidget, BandThemeSelectsTheBandPoster) {
  SimpleEntry entry = sampleEntry();
  // Only the five band constants select the poster. The empty theme and variant spellings do not,
  // so the theme name must match exactly.
  const std::pair<std::string, bool> cases[] = {
      {std::string(band_theme::defaultCat), true},
      {std::string(band_theme::bandAcid), true},
      {std::string(band_theme::bandMnml), true},
      {std::string(band_theme::bandHot), true},
      {std::string(band_theme::bandDeep), true},
      {"", false},
      {"default cat", false},
      {"Classic", false},
  };
  for (const auto& [theme, band] : cases) {
    entry.bandTheme = theme;
    for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
      const auto laidOut = hermes(entry, family);
      // The poster drops the HERMES title but keeps the cat.
      EXPECT_EQ(laidOut.hasText("HERMES"), !band) << theme << " " << ui::name(family);
      EXPECT_TRUE(laidOut.hasImage("free")) << theme;
      if (band) {
        const ui::Color accent = bandAccent(theme);
        const auto corner = cornerColour(entry, family);
        // Accent components are fractions from 0 to 1, scaled here to 0-255. Two levels of slack
        // absorb the rasteriser's rounding.
        EXPECT_NEAR(corner[0], accent.red * 255, 2) << theme;
        EXPECT_NEAR(corner[1], accent.green * 255, 2) << theme;
        EXPECT_NEAR(corner[2], accent.blue * 255, 2) << theme;
      }
    }
  }
}

TEST(HermesWidget, SmallBandShowsTemperatureAndPlace) {
  SimpleEntry entry = sampleEntry();
  entry.bandTheme = band_theme::defaultCat;
  const auto laidOut = hermes(entry, WidgetFamily::systemSmall);
  const auto* temperature = laidOut.nodeWithText("32°");
  ASSERT_NE(temperature, nullptr);
  // The small band poster draws the temperature 39 points tall, against 34 in the plain small
  // view. This relies on sampleEntry holding 32° and Bangkok.
  EXPECT_DOUBLE_EQ(temperature->frame.size.height, 39);
  EXPECT_TRUE(laidOut.hasText("BANGKOK"));
  const auto images = laidOut.nodes();
  const auto cat = std::find_if(images.begin(), images.end(), [](const ui::LayoutNode* node) {
    return node->type == "Image" && node->attributes.value("name", "") == "free";
  });
  ASSERT_NE(cat, images.end());
  // The cat is found by asset name; its width in the small poster is 26 points.
  EXPECT_DOUBLE_EQ((*cat)->frame.size.width, 26);
}

TEST(HermesWidget, MediumBandCellsFollowHumidityAndAirQuality) {
  SimpleEntry entry = sampleEntry();
  entry.bandTheme = band_theme::bandHot;
  struct Case {
    std::optional<double> humidity;
    std::optional<std::int64_t> aqi;
    const char* humidityText;  // nullptr: no HUM cell
    const char* aqiText;       // nullptr: no AQI cell
  };
  // Humidity is rounded to the nearest whole percent (48.4 gives 48, 71.6 gives 72). An AQI of 0
  // hides the AQI cell just as an absent AQI does. Absent humidity hides HUM and % together.
  const Case cases[] = {
      {48.4, 2, "48", "2"},
      {std::nullopt, 2, nullptr, "2"},
      {71.6, 0, "72", nullptr},
      {71.6, std::nullopt, "72", nullptr},
      {std::nullopt, 1, nullptr, "1"},
  };
  for (const auto& [humidity, aqi, humidityText, aqiText] : cases) {
    entry.humidity = humidity;
    entry.aqi = aqi;
    const auto laidOut = hermes(entry, WidgetFamily::systemMedium);
    EXPECT_EQ(laidOut.hasText("HUM"), humidityText != nullptr);
    EXPECT_EQ(laidOut.hasText("%"), humidityText != nullptr);
    if (humidityText) {
      EXPECT_TRUE(laidOut.hasText(humidityText)) << humidityText;
    }
    EXPECT_EQ(laidOut.hasText("AQI"), aqiText != nullptr);
    if (aqiText) {
      EXPECT_TRUE(laidOut.hasText(aqiText)) << aqiText;
    }
  }
}

// A long place name gives way to the cells: on every screen the readings stay whole and at their
// design height, and only the place label may be cut.
TEST(HermesWidget, MediumBandKeepsItsReadingsWholeBesideALongPlaceName) {
  SimpleEntry entry = sampleEntry();
  entry.bandTheme = band_theme::bandAcid;
  entry.city = "San Cristóbal de las Casas, Chiapas, México";
  entry.temperature = -12;
  entry.humidity = 9;
  entry.aqi = 153;
  // Each screen class replaces only the request's screen, so the same medium poster is checked at
  // every size.
  for (const ui::ScreenClass& screen : ui::screenClasses()) {
    ui::RenderRequest request = requestFor(WidgetFamily::systemMedium, ColorScheme::light, true);
    request.screen = screen;
    const auto laidOut = layOut(HermesWidgetEntryView{entry}.body(), request);
    // A negative temperature and a three-digit AQI are among the widest readings; each must still
    // be one whole PixelNumber node.
    for (const char* reading : {"-12°", "9", "153"}) {
      const ui::LayoutNode* node = laidOut.nodeWithText(reading);
      ASSERT_NE(node, nullptr) << reading << " on " << screen.name();
      EXPECT_EQ(node->type, "PixelNumber") << reading << " on " << screen.name();
    }
    // Both cell readings keep their 19-point design height however long the place name is.
    EXPECT_DOUBLE_EQ(laidOut.nodeWithText("9")->frame.size.height, 19) << screen.name();
    EXPECT_DOUBLE_EQ(laidOut.nodeWithText("153")->frame.size.height, 19) << screen.name();
    EXPECT_TRUE(laidOut.hasText("HUM") && laidOut.hasText("AQI") && laidOut.hasText("%")) << screen.name();
  }
}

}  // namespace
}  // namespace purrcast
