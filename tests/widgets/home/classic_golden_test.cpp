// Golden images of the classic and Hermes widgets, drawn through their registered views from a
// fixed store, time and seed, in every family they offer, light and dark.
#include <gtest/gtest.h>

#include <cmath>

#include "classic_test_support.h"
#include "tests/support/temporary_groups.h"
#include "timeline/clock.h"
#include "timeline/main_provider.h"
#include "timeline/random_source.h"
#include "widgets/home/classic_registration.h"

namespace purrcast {
namespace {

using ui::ColorScheme;
using ui::WidgetFamily;

constexpr Date kNow = 1'700'000'003;

struct Snapshot {
  std::string city = "Bangkok, Thailand";
  std::int64_t temperature = 32;
  std::string symbolName = "cloud.sun.rain.fill";
  std::string widgetTheme = "default";
  std::string bandTheme = "Classic Cat";
  bool day = true;
};

class ClassicGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    setCurrentClock(&clock_);
    setCurrentRandomSource(&random_);
    registerClassicWidgets(registry_);
  }
  void TearDown() override {
    setCurrentClock(nullptr);
    setCurrentRandomSource(nullptr);
  }

  // Writes the snapshot the main application would have stored, and reads it back as an entry.
  SimpleEntry storedEntry(const Snapshot& snapshot) {
    auto suite = groups_.suite();
    EXPECT_NE(suite, nullptr);
    const double hour = 3600;
    const double offset = snapshot.day ? 0 : 12 * hour;
    EXPECT_TRUE(suite->setAll({
        {"city", snapshot.city},
        {"temperature", snapshot.temperature},
        {"symbolName", snapshot.symbolName},
        {"weather_description", std::string("Showers")},
        {"widget_theme", snapshot.widgetTheme},
        {"selectedAppTheme", snapshot.bandTheme},
        {"current_humidity_percent", 78.0},
        {"aqi", std::int64_t{2}},
        {"sunrise", std::floor(kNow - 4 * hour - offset)},
        {"sunset", std::floor(kNow + 4 * hour - offset)},
    }));
    return Provider::buildEntry(kNow, std::string(store::kAppGroupIdentifier));
  }

  void expectGolden(const std::string& kind, const SimpleEntry& entry, WidgetFamily family,
                    ColorScheme scheme, const std::string& suffix = "") {
    const auto view = registry_.views().find(kind);
    ASSERT_NE(view, registry_.views().end()) << kind << " has no registered view";
    AnyEntry any;
    any.date = entry.date;
    any.json = toJson(entry);
    any.value = entry;
    const bool marginsOff = kind == "HermesWidget";
    const std::string name =
        kind + "_" + std::string(ui::name(family)) + "_" + std::string(ui::name(scheme)) + suffix;
    testing::expectMatchesGolden(view->second(any), testing::requestFor(family, scheme, marginsOff), name);
  }

  FixedClock clock_{kNow};
  SeededRandomSource random_{1};
  testing::TemporaryGroups groups_;
  WidgetRegistry registry_;
};

TEST_F(ClassicGolden, ClassicKindsLightAndDark) {
  const SimpleEntry entry = storedEntry({});
  for (const char* kind : {"CatWidget", "MorvaCatWidget", "DarkWeatherWidget", "FinleyCatWidget",
                           "MonoCatWidget", "SideCatWidget", "LazyWhiteCatWidget"}) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      expectGolden(kind, entry, WidgetFamily::systemSmall, scheme);
    }
  }
}

TEST_F(ClassicGolden, ClassicKindsAtNightWithALongCity) {
  Snapshot snapshot;
  snapshot.city = "Reykjavikurborg, Iceland";
  snapshot.temperature = -12;
  snapshot.symbolName = "cloud.moon.fill";
  snapshot.widgetTheme = "kawaii";
  snapshot.day = false;
  const SimpleEntry entry = storedEntry(snapshot);
  for (const char* kind : {"CatWidget", "MorvaCatWidget", "DarkWeatherWidget", "FinleyCatWidget",
                           "MonoCatWidget", "SideCatWidget", "LazyWhiteCatWidget"}) {
    expectGolden(kind, entry, WidgetFamily::systemSmall, ColorScheme::dark, "_night");
  }
}

TEST_F(ClassicGolden, HermesBothStylesBothSizes) {
  for (const char* bandTheme : {"Classic Cat", "Default Cat"}) {
    Snapshot snapshot;
    snapshot.bandTheme = bandTheme;
    const SimpleEntry entry = storedEntry(snapshot);
    const std::string style = std::string(bandTheme) == "Default Cat" ? "_band" : "";
    for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
      for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        expectGolden("HermesWidget", entry, family, scheme, style);
      }
    }
  }
}

TEST_F(ClassicGolden, HermesAtNightInTheKawaiiTheme) {
  Snapshot snapshot;
  snapshot.widgetTheme = "kawaii";
  snapshot.city = "Reykjavikurborg, Iceland";
  snapshot.temperature = -12;
  snapshot.day = false;
  snapshot.symbolName = "cloud.moon.fill";
  const SimpleEntry entry = storedEntry(snapshot);
  for (WidgetFamily family : {WidgetFamily::systemSmall, WidgetFamily::systemMedium}) {
    expectGolden("HermesWidget", entry, family, ColorScheme::dark, "_night");
  }
}

}  // namespace
}  // namespace purrcast
