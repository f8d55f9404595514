/*
 * Builds the widget catalogue once. `rows()` is the table in gallery order, and `buildBody` copies
 * each row into a `WidgetConfiguration`. Providers, views and fixed presentations come from a
 * registry that the four module registration functions fill before any row is read. Rows naming
 * "Provider" get a default `Provider` on the shared group, and a provider registered for the same
 * kind replaces it. `body()` keeps the result in a function-local static, and `find` scans it by
 * kind.
 */
#include "timeline/widget_catalogue.h"

#include <algorithm>

#include "timeline/main_provider.h"

namespace purrcast {
namespace {

struct Row {
  const char* kind;
  const char* displayName;
  const char* description;
  std::vector<std::string> families;
  const char* providerName;
  const char* viewName;
  // Empty for the control and the activity, which have no content margin setting.
  std::optional<bool> marginsDisabled;
};

// Family-name lists that rows share; each configuration copies its own.
const std::vector<std::string> S = {"systemSmall"};
const std::vector<std::string> SM = {"systemSmall", "systemMedium"};
const std::vector<std::string> SML = {"systemSmall", "systemMedium", "systemLarge"};
const std::vector<std::string> C = {"accessoryCircular"};
const std::vector<std::string> R = {"accessoryRectangular"};
const std::vector<std::string> ICR = {"accessoryInline", "accessoryCircular", "accessoryRectangular"};

// The view name most lock-screen rows share.
const char* const kSwitcher = "LockScreenWidgetEntryViewSwitcher";

// Kinds are unique here while display names repeat, so `find` keys on kind. The order here is the
// gallery order of `body()`.
std::vector<Row> rows() {
  return {
      {"HermesWidget", "Hermes", "Hermes keeps a close eye on the current conditions.", SM, "Provider",
       "HermesWidgetEntryView", true},
      {"HumidiKittyWidget", "Humid-i-kitty", "Is it fur-frizzing weather?", S, "QuadrantDetailProvider",
       "HumidiKittyWidgetView", true},
      {"SolarWhiskersWidget", "Solar Whiskers", "Track Sunrise and Sunset times.", SM, "SolarProvider",
       "SolarWhiskersWidgetEntryView", true},
      {"CustomCatDisplayWidget", "My Cat Widget", "Displays your cat with current weather conditions.", SML,
       "CustomCatProvider", "CustomCatDisplayWidgetView", true},
      {"SuperCuteDisplayWidget", "Super Cute Cat Widget",
       "The most adorable cat widget with magical animated backgrounds!", SML, "SuperCuteCatProvider",
       "SuperCuteDisplayWidgetView", true},
      {"KawaiiWidget", "かわいいウィジェット Kawaii Widget",
       "The most kawaii neon-styled weather widget with your cat photos! かわいい天気ウィジェット", SM,
       "KawaiiWidgetProvider", "KawaiiWidgetView", true},
      {"CloudyPawsWidget", "Cloudy Paws", "Are the clouds good for napping?", S, "QuadrantDetailProvider",
       "CloudyPawsWidgetView", true},
      {"MyKittysForecastWidget", "My Kitty's Forecast",
       "Your adorable kitty predicting the weather! (Uses Custom Photo Slot 2)", SML, "MyKittysForecastProvider",
       "CustomCatDisplayWidgetView", true},
      {"PawsitiveWeatherSnapsWidget", "Pawsitive Weather Snaps",
       "Weather, but make it adorable! (Uses Custom Photo Slot 3)", SML, "PawsitiveWeatherSnapsProvider",
       "CustomCatDisplayWidgetView", true},
      {"NoCatRectangularWidget", "Weather No Cat", "Weather info without cat.", R, "Provider", kSwitcher, false},
      {"PremiumCat6TempCircularWidget", "Cat + Temp", "Shows current temp with pixel cat.", C, "Provider",
       kSwitcher, false},
      {"Catw00RectangularWidget", "Angry Purrcast", "Shows current temp, condition, and cat.", R, "Provider",
       kSwitcher, false},
      {"Catw01CircularWidget", "Ginger Purrcast", "Displays cheeky ginger cat.", C, "Provider", kSwitcher, false},
      {"CatweCircularWidget", "Purrcast", "Displays Logo Cat.", C, "Provider", kSwitcher, false},
      {"CatWithWeatherOverlayCircularWidget", "Cat with Weather", "Cat with weather overlay.", C, "Provider",
       kSwitcher, false},
      {"LockCatCircularWidget", "Lock Cat", "Lock cat with temperature.", C, "Provider", kSwitcher, false},
      {"LockCatRectangularWidget", "Love Purrcast", "Weather with love heart cat.", R, "Provider", kSwitcher,
       false},
      {"LockCatRectangularWidget2", "Cute Purrcast", "Weather with cute cat.", R, "Provider", kSwitcher, false},
      {"LockScreenWeatherWidget", "Purrcast Lock", "Current weather on your Lock Screen.", ICR, "Provider",
       kSwitcher, false},
      {"RainWatchRectangularWidget", "Rain Watch", "Rain or snow chance, and when it starts.", R, "Provider",
       "LockScreenRainWatchView", false},
      {"ConditionIconCircularWidget", "Conditions", "Current conditions on their own.", C, "Provider",
       "LockScreenConditionCircularView", false},
      {"com.morva.morva-weather.WeatherWidget", "Purrcast", "Current conditions, and a tap straight into the app.",
       {"control"}, "WeatherWidgetControl.Provider", "WeatherWidgetControl", std::nullopt},
      // The activity has no gallery strings: the host never lists it in the widget gallery.
      {"WeatherWidgetLiveActivity", "", "",
       {"activity"}, "none", "WeatherWidgetLiveActivity", std::nullopt},
      {"CatWidget", "Purrcast", "Shows current weather with a random cat.", S, "Provider", "CatWidgetEntryView",
       false},
      {"MorvaCatWidget", "Random Cat", "Big cat icon with subtle location overlay.", S, "Provider",
       "MorvaCatWidgetEntryView", false},
      {"FinleyCatWidget", "Black Cat Green Hat", "Finley brings the forecast.", S, "Provider",
       "FinleyCatWidgetEntryView", false},
      {"SideCatWidget", "Girl Purrcast", "Side-by-side layout.", S, "Provider", "SideCatWidgetEntryView", false},
      {"MonoCatWidget", "Cute Purrcast", "Mono style layout.", S, "Provider", "MonoCatWidgetEntryView", false},
      {"DarkWeatherWidget", "Purrcast (Dark)", "Gotham style dark mode weather.", S, "Provider",
       "DarkWeatherWidgetEntryView", false},
      {"LazyWhiteCatWidget", "Playful Purrcast", "Pink dreamy style.", S, "Provider",
       "LazyWhiteCatWidgetEntryView", false},
  };
}

// Registration runs before rows are walked. A later `addProvider` or `addView` for the same kind
// overwrites an earlier one, while fixed presentations accumulate.
std::vector<WidgetConfiguration> buildBody() {
  WidgetRegistry registry;
  registerHomeWidgets(registry);
  registerPhotoWidgets(registry);
  registerLockWidgets(registry);
  registerActivityAndControl(registry);

  std::vector<WidgetConfiguration> body;
  for (const Row& row : rows()) {
    WidgetConfiguration configuration;
    configuration.kind = row.kind;
    configuration.displayName = row.displayName;
    configuration.description = row.description;
    configuration.families = row.families;
    configuration.providerName = row.providerName;
    configuration.viewName = row.viewName;
    configuration.contentMarginsDisabled = row.marginsDisabled;
    // Exact match only, so "WeatherWidgetControl.Provider" and "none" get no default provider.
    if (configuration.providerName == "Provider") {
      configuration.provider = eraseProvider(Provider(std::string(store::kAppGroupIdentifier)));
    }
    // Runs after the default, so a registered provider takes precedence over it.
    if (auto found = registry.providers().find(row.kind); found != registry.providers().end()) {
      configuration.provider = found->second;
    }
    // A row with no registered view keeps an empty view function.
    if (auto found = registry.views().find(row.kind); found != registry.views().end()) {
      configuration.view = found->second;
    }
    if (auto found = registry.fixedPresentations().find(row.kind); found != registry.fixedPresentations().end()) {
      configuration.fixedPresentations = found->second;
    }
    body.push_back(std::move(configuration));
  }
  return body;
}

}  // namespace

// Compares by name, so a family is offered only if its name appears verbatim in `families`.
bool WidgetConfiguration::offers(WidgetFamily family) const {
  return std::find(families.begin(), families.end(), ui::name(family)) != families.end();
}

// Names that `widgetFamilyNamed` does not resolve are skipped, so the result can be shorter than
// `families`.
std::vector<WidgetFamily> WidgetConfiguration::widgetFamilies() const {
  std::vector<WidgetFamily> result;
  for (const auto& familyName : families) {
    if (auto family = ui::widgetFamilyNamed(familyName)) result.push_back(*family);
  }
  return result;
}

const std::vector<WidgetConfiguration>& WeatherWidgetBundle::body() {
  // Built on first call. Concurrent first callers wait for that one initialisation, and the
  // returned reference stays valid for the program's life.
  static const std::vector<WidgetConfiguration> body = buildBody();
  return body;
}

// Linear scan returning a pointer into the static body, or nullptr when no row has that kind.
const WidgetConfiguration* WeatherWidgetBundle::find(std::string_view kind) {
  for (const auto& configuration : body()) {
    if (configuration.kind == kind) return &configuration;
  }
  return nullptr;
}

}  // namespace purrcast
