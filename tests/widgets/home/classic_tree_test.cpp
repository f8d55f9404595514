#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "classic_test_support.h"
#include "content/city_name.h"
#include "widgets/home/classic_widgets.h"

namespace purrcast {
namespace {

using testing::LaidOutWidget;
using testing::layOut;
using testing::requestFor;
using testing::sampleEntry;
using ui::ColorScheme;
using ui::WidgetFamily;

using ViewMaker = std::function<ui::View(const SimpleEntry&)>;

struct ClassicWidget {
  const char* kind;
  ViewMaker make;
};

const std::vector<ClassicWidget>& classicWidgets() {
  static const std::vector<ClassicWidget> widgets = {
      {"CatWidget", [](const SimpleEntry& e) { return CatWidgetEntryView{e}.body(); }},
      {"MorvaCatWidget", [](const SimpleEntry& e) { return MorvaCatWidgetEntryView{e}.body(); }},
      {"DarkWeatherWidget", [](const SimpleEntry& e) { return DarkWeatherWidgetEntryView{e}.body(); }},
      {"FinleyCatWidget", [](const SimpleEntry& e) { return FinleyCatWidgetEntryView{e}.body(); }},
      {"MonoCatWidget", [](const SimpleEntry& e) { return MonoCatWidgetEntryView{e}.body(); }},
      {"SideCatWidget", [](const SimpleEntry& e) { return SideCatWidgetEntryView{e}.body(); }},
      {"LazyWhiteCatWidget", [](const SimpleEntry& e) { return LazyWhiteCatWidgetEntryView{e}.body(); }},
  };
  return widgets;
}

LaidOutWidget small(const ui::View& view, ColorScheme scheme = ColorScheme::light) {
  return layOut(view, requestFor(WidgetFamily::systemSmall, scheme));
}

TEST(ClassicCatPictures, CuteCatFollowsTheSecondsModuloFour) {
  const std::pair<Date, const char*> cases[] = {
      {1'700'000'000, "fang"},
      {1'700'000'001, "hermes"},
      {1'700'000'002, "catw3"},
      {1'700'000'003, "pixel08"},
      {1'700'000'003.9, "pixel08"},  // fractions truncate
      {-1, "hermes"},                // |-1 mod 4| = 1
      {std::numeric_limits<double>::quiet_NaN(), "fang"},
      {1e300, "fang"},
  };
  for (const auto& [date, expected] : cases) EXPECT_EQ(cuteCatPicture(date), expected) << date;
}

TEST(ClassicCatPictures, MorvaCatChangesOncePerUtcDay) {
  const std::pair<Date, const char*> cases[] = {
      {1'700'000'003, "fang"},          // day 19,675: index 1
      {19'675.0 * 86'400, "fang"},      // the day's first second
      {19'676.0 * 86'400 - 1, "fang"},  // its last
      {19'676.0 * 86'400, "catw3"},     // midnight UTC moves on
      {0, "catw1"},
      {5.0 * 86'400, "sap7"},
      {6.0 * 86'400, "catw1"},
  };
  for (const auto& [date, expected] : cases) EXPECT_EQ(morvaCatPicture(date), expected) << date;
}

TEST(ClassicWidgets, DrawThePictureChosenByTheEntryDate) {
  const SimpleEntry entry = sampleEntry();  // 1,700,000,003 s
  EXPECT_TRUE(small(CatWidgetEntryView{entry}.body()).hasImage("pixel08"));
  EXPECT_TRUE(small(MorvaCatWidgetEntryView{entry}.body()).hasImage("fang"));
  SimpleEntry next = entry;
  next.date += 1;
  EXPECT_TRUE(small(CatWidgetEntryView{next}.body()).hasImage("fang"));
  EXPECT_TRUE(small(MorvaCatWidgetEntryView{next}.body()).hasImage("fang"));
}

TEST(ClassicWidgets, AbsentTemperatureShowsZeroDegrees) {
  SimpleEntry entry = sampleEntry();
  entry.temperature.reset();
  for (const auto& widget : classicWidgets()) {
    const auto laidOut = small(widget.make(entry));
    EXPECT_TRUE(laidOut.hasText("0°")) << widget.kind;
    EXPECT_FALSE(laidOut.hasText("32°")) << widget.kind;
  }
}

TEST(ClassicWidgets, DarkModeSwapsConditionArtButKeepsTheCats) {
  const std::pair<const char*, const char*> cats[] = {
      {"CatWidget", "pixel08"},         {"MorvaCatWidget", "fang"},   {"DarkWeatherWidget", nullptr},
      {"FinleyCatWidget", "finley"},    {"MonoCatWidget", "pixel08"}, {"SideCatWidget", "girl-cat-widget"},
      {"LazyWhiteCatWidget", "cheeky"},
  };
  const SimpleEntry entry = sampleEntry();
  for (std::size_t index = 0; index < classicWidgets().size(); ++index) {
    const auto& widget = classicWidgets()[index];
    ASSERT_STREQ(widget.kind, cats[index].first);
    const auto light = small(widget.make(entry), ColorScheme::light);
    const auto dark = small(widget.make(entry), ColorScheme::dark);
    EXPECT_TRUE(light.hasImage("sunny")) << widget.kind;
    EXPECT_FALSE(light.hasImage("sunny-white")) << widget.kind;
    EXPECT_TRUE(dark.hasImage("sunny-white")) << widget.kind;
    EXPECT_FALSE(dark.hasImage("sunny")) << widget.kind;
    if (cats[index].second != nullptr) {
      EXPECT_TRUE(light.hasImage(cats[index].second)) << widget.kind;
      EXPECT_TRUE(dark.hasImage(cats[index].second)) << widget.kind;
    }
    for (const auto& name : dark.imageNames()) {
      if (name != "sunny-white") {
        EXPECT_EQ(name.find("-white"), std::string::npos) << widget.kind << " " << name;
      }
    }
  }
}

TEST(ClassicWidgets, PlaceNamesAreShownUpperCasedWhereTheWidgetHasOne) {
  const SimpleEntry entry = sampleEntry();  // "Bangkok, Thailand"
  const std::pair<const char*, const char*> expectations[] = {
      {"CatWidget", "Bangkok"},  // the pill keeps the name's case
      {"MorvaCatWidget", "BANGKOK"},  {"DarkWeatherWidget", "BANGKOK"},
      {"FinleyCatWidget", "BANGKOK"}, {"MonoCatWidget", "BANGKOK"},
  };
  for (const auto& [kind, text] : expectations) {
    const auto found =
        std::find_if(classicWidgets().begin(), classicWidgets().end(),
                     [kind](const ClassicWidget& widget) { return std::string(widget.kind) == kind; });
    ASSERT_NE(found, classicWidgets().end());
    const auto laidOut = small(found->make(entry));
    EXPECT_TRUE(laidOut.hasText(text)) << kind << ": " << ::testing::PrintToString(laidOut.texts());
  }
  // No place at all in the side and lazy cats.
  for (const ClassicWidget& widget : {classicWidgets()[5], classicWidgets()[6]}) {
    const auto texts = small(widget.make(entry)).texts();
    EXPECT_EQ(texts, std::vector<std::string>{"32°"}) << widget.kind;
  }
}

TEST(ClassicWidgets, CatWidgetPillOnlyForANonEmptyCity) {
  SimpleEntry entry = sampleEntry();
  struct Case {
    std::optional<std::string> city;
    bool pill;
  };
  const Case cases[] = {{"Bangkok, Thailand", true}, {"", false}, {std::nullopt, false}};
  for (const auto& [city, pill] : cases) {
    entry.city = city;
    const auto laidOut = small(CatWidgetEntryView{entry}.body());
    const auto nodes = laidOut.nodes();
    const auto capsules = std::count_if(nodes.begin(), nodes.end(),
                                        [](const ui::LayoutNode* node) { return node->type == "Capsule"; });
    EXPECT_EQ(capsules, pill ? 1 : 0) << city.value_or("<none>");
    EXPECT_EQ(laidOut.texts().size(), pill ? 2u : 1u) << city.value_or("<none>");
  }
}

TEST(ClassicWidgets, MorvaCatShowsALabelForAnyPresentCity) {
  SimpleEntry entry = sampleEntry();
  entry.city = "";
  const auto empty = small(MorvaCatWidgetEntryView{entry}.body());
  EXPECT_EQ(empty.texts(), (std::vector<std::string>{"", "32°"}));
  entry.city.reset();
  EXPECT_EQ(small(MorvaCatWidgetEntryView{entry}.body()).texts(), std::vector<std::string>{"32°"});
}

TEST(ClassicWidgets, FinleyShowsTheAirQualityOnlyWhenPresent) {
  SimpleEntry entry = sampleEntry();
  entry.aqi = 3;
  EXPECT_TRUE(small(FinleyCatWidgetEntryView{entry}.body()).hasText("AQI: 3"));
  entry.aqi = 0;
  EXPECT_TRUE(small(FinleyCatWidgetEntryView{entry}.body()).hasText("AQI: 0"));
  entry.aqi.reset();
  for (const auto& text : small(FinleyCatWidgetEntryView{entry}.body()).texts()) {
    EXPECT_EQ(text.find("AQI"), std::string::npos);
  }
}

TEST(ClassicWidgets, DarkWeatherIgnoresTheTheme) {
  SimpleEntry entry = sampleEntry();
  const auto request = requestFor(WidgetFamily::systemSmall, ColorScheme::light);
  entry.widgetTheme = "default";
  const ui::RenderedImage standard = ui::renderToImage(DarkWeatherWidgetEntryView{entry}.body(), request);
  for (const char* theme : {"pink", "neonGreen", "kawaii", "retro"}) {
    entry.widgetTheme = theme;
    const ui::RenderedImage themed = ui::renderToImage(DarkWeatherWidgetEntryView{entry}.body(), request);
    EXPECT_EQ(themed.bitmap.pixels, standard.bitmap.pixels) << theme;
  }
  // While the themed widgets do change.
  entry.widgetTheme = "default";
  const auto catDefault = ui::renderToImage(CatWidgetEntryView{entry}.body(), request);
  entry.widgetTheme = "pink";
  EXPECT_NE(ui::renderToImage(CatWidgetEntryView{entry}.body(), request).bitmap.pixels,
            catDefault.bitmap.pixels);
}

TEST(ClassicWidgets, LazyWhiteCatTemperatureStaysDarkOnItsPaleBackground) {
  SimpleEntry entry = sampleEntry();
  for (const char* theme : {"default", "kawaii", "pink"}) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      entry.widgetTheme = theme;
      const auto laidOut = small(LazyWhiteCatWidgetEntryView{entry}.body(), scheme);
      const auto* temperature = laidOut.nodeWithText("32°");
      ASSERT_NE(temperature, nullptr);
      const std::string colour = temperature->attributes.value("color", "");
      EXPECT_NE(colour.rfind("#FFFFFF", 0), 0u) << theme << " " << ui::name(scheme) << " " << colour;
    }
  }
}

TEST(ClassicWidgets, PixelTemperaturesUseTheirReadoutSizes) {
  const SimpleEntry entry = sampleEntry();
  const std::pair<ViewMaker, double> cases[] = {
      {classicWidgets()[0].make, 29},  // CatWidget
      {classicWidgets()[2].make, 34},  // DarkWeatherWidget
  };
  for (const auto& [make, height] : cases) {
    const auto laidOut = small(make(entry));
    const auto* readout = laidOut.nodeWithText("32°");
    ASSERT_NE(readout, nullptr);
    EXPECT_EQ(readout->type, "PixelNumber");
    EXPECT_DOUBLE_EQ(readout->frame.size.height, height);
  }
}

TEST(ClassicWidgets, CatWidgetPillKeepsItsTwelvePointsInTheSmallWidget) {
  SimpleEntry entry = sampleEntry();
  for (const char* city : {"Paris", "Dublin, Ireland", "Reykjavík"}) {
    entry.city = city;
    const auto laidOut = small(CatWidgetEntryView{entry}.body());
    const auto* pill = laidOut.nodeWithText(displayCityName(city));
    ASSERT_NE(pill, nullptr) << city;
    EXPECT_DOUBLE_EQ(pill->attributes.value("fontSize", 0.0), 12) << city;
    EXPECT_DOUBLE_EQ(laidOut.nodeWithText("32°")->frame.size.height, 29) << city;
  }
}

// Finley gives way before the temperature: on every screen the reading is whole.
TEST(ClassicWidgets, FinleyTemperatureStaysWholeOnEveryScreen) {
  SimpleEntry entry = sampleEntry();
  for (const std::int64_t temperature : {-40, 104, 7}) {
    entry.temperature = temperature;
    const std::string reading = std::to_string(temperature) + "°";
    for (const ui::ScreenClass& screen : ui::screenClasses()) {
      ui::RenderRequest request = requestFor(WidgetFamily::systemSmall, ColorScheme::light);
      request.screen = screen;
      const auto laidOut = layOut(FinleyCatWidgetEntryView{entry}.body(), request);
      EXPECT_TRUE(laidOut.hasText(reading)) << reading << " on " << screen.name();
    }
  }
}

}  // namespace
}  // namespace purrcast
