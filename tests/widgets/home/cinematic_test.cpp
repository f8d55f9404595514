#include "widgets/home/cinematic.h"

#include <gtest/gtest.h>

#include "classic_test_support.h"

namespace purrcast {
namespace {

using testing::layOut;
using testing::requestFor;
using testing::sampleEntry;
using ui::ColorScheme;
using ui::WidgetFamily;

struct ShortLabelCase {
  const char* name;
  const char* expected;
};

TEST(ShortCityLabel, KeepsTenCharactersAndMarksTheCut) {
  const ShortLabelCase cases[] = {
      {"Bangkok", "Bangkok"},
      {"Copenhagen", "Copenhagen"},     // exactly ten: unchanged
      {"Reykjavikur", "Reykjaviku.."},  // eleven
      {"Reykjavikurborg", "Reykjaviku.."},
      {"Zürich-Höngg-Süd", "Zürich-Hön.."},  // characters, not bytes
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(shortCityLabel(name), expected) << name;
}

TEST(TemperatureText, WholeDegreesWithZeroForAbsent) {
  SimpleEntry entry = sampleEntry();
  EXPECT_EQ(temperatureText(entry), "32°");
  entry.temperature = -7;
  EXPECT_EQ(temperatureText(entry), "-7°");
  entry.temperature.reset();
  EXPECT_EQ(temperatureText(entry), "0°");
}

TEST(AdaptiveCityName, UpperCasesTheDisplayNameAndShortensWhenNarrow) {
  struct Case {
    const char* city;
    double width;
    const char* expected;
  };
  const Case cases[] = {
      {"Bangkok, Thailand", 120, "BANGKOK"},
      {"10115, Berlin", 120, "BERLIN"},
      {"Reykjavikurborg", 140, "REYKJAVIKURBORG"},
      {"Reykjavikurborg", 70, "REYKJAVIKU.."},
  };
  for (const auto& [city, width, expected] : cases) {
    const ui::View view = AdaptiveCityName{city, 8, 0.9}.body().frame(width, 20);
    const auto laidOut = layOut(view, requestFor(WidgetFamily::systemSmall, ColorScheme::light));
    EXPECT_TRUE(laidOut.hasText(expected)) << city << " at " << width;
  }
}

TEST(CinematicWeatherIcon, DrawsTheConditionArtworkForTheScheme) {
  struct Case {
    std::optional<std::string> symbol;
    std::optional<bool> day;
    ColorScheme scheme;
    const char* expected;
  };
  const Case cases[] = {
      {"sun.max.fill", true, ColorScheme::light, "sunny"},
      {"sun.max.fill", true, ColorScheme::dark, "sunny-white"},
      {"cloud.moon.rain.fill", false, ColorScheme::light, "light-rain"},
      {std::nullopt, true, ColorScheme::dark, "cloud-white"},
  };
  for (const auto& [symbol, day, scheme, expected] : cases) {
    SimpleEntry entry = sampleEntry();
    entry.symbolName = symbol;
    entry.isDaylight = day;
    const auto laidOut =
        layOut(CinematicWeatherIcon{entry, 38}, requestFor(WidgetFamily::systemSmall, scheme));
    const auto names = laidOut.imageNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front(), expected);
    const auto* image = laidOut.layout.content.root.find("Image");
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(image->frame.size.width, 38);
    EXPECT_EQ(image->attributes.value("interpolation", ""), "none");
  }
}

}  // namespace
}  // namespace purrcast
