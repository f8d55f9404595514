/*
 * Builds the four sample activities that the gallery and the host draw. Each has a content state
 * whose dates are offsets from the caller's `now` and whose sixty minute bands come from `bands`.
 * `activityDemo` rebuilds the whole list and returns a copy of the entry whose name matches.
 * `takeStoredPlaceAndTemperature` can then overwrite that copy's city and temperature from the
 * group's store.
 */
#include "activity/activity_demos.h"

#include "store/suite.h"

namespace purrcast {
namespace {

constexpr double kMinute = 60;

// Sixty minutes of bands: `dry` dry minutes, then the given wet run, then dry to the hour.
std::vector<std::int64_t> bands(int dry, const std::vector<std::int64_t>& wet) {
  std::vector<std::int64_t> result(static_cast<std::size_t>(dry), 0);
  result.insert(result.end(), wet.begin(), wet.end());
  // resize both pads and truncates, so a wet run longer than 60 minus `dry` is cut at the hour;
  // bands(9, {1, 1, 2, 2, 1}) gives nine zeros, the five values, then 46 zeros.
  result.resize(60, 0);
  return result;
}

ActivityDemo demo(std::string name, std::string city, WeatherWidgetAttributes::ContentState state) {
  return ActivityDemo{std::move(name), WeatherWidgetAttributes{std::move(city)}, std::move(state)};
}

}  // namespace

std::vector<ActivityDemo> activityDemos(Date now) {
  using State = WeatherWidgetAttributes::ContentState;
  std::vector<ActivityDemo> demos;
  demos.push_back(demo("raining", "Dublin, Leinster",
                       State{14, "cloud.rain.fill", true, "Rain", "Rain stops in 12 min", "Rain", true,
                             now + 12 * kMinute, now - 8 * kMinute, 2,
                             bands(0, {2, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1})}));
  demos.push_back(demo("dry", "Dublin, Leinster",
                       State{14, "cloud.sun.fill", true, "Partly Cloudy", "Rain in 9 min", "Rain", false,
                             now + 9 * kMinute, now - 6 * kMinute, 2, bands(9, {1, 1, 2, 2, 1})}));
  demos.push_back(demo("snow", "Oslo",
                       State{-2, "cloud.snow.fill", false, "Cloudy", "Snow in 6 min", "Snow", false,
                             now + 6 * kMinute, now - 4 * kMinute, 1, bands(6, {1, 1, 1, 1, 2, 2, 1, 1})}));
  demos.push_back(demo("hail", "Denver",
                       State{9, "cloud.hail.fill", true, "Hail", "Hail stops in 4 min", "Hail", true,
                             now + 4 * kMinute, now - 10 * kMinute, 3, bands(0, {3, 3, 2, 1})}));
  return demos;
}

std::optional<ActivityDemo> activityDemo(std::string_view name, Date now) {
  // Every call rebuilds all four demos against `now`, so the returned copy's countdown dates are
  // current; an unknown name yields nullopt.
  for (auto& demo : activityDemos(now)) {
    if (demo.name == name) return demo;
  }
  return std::nullopt;
}

void takeStoredPlaceAndTemperature(ActivityDemo& demo, std::string_view appGroupID) {
  auto suite = store::Suite::open(appGroupID);
  // Without a suite the demo keeps its built-in city and temperature.
  if (!suite) return;
  if (auto city = suite->string("city")) demo.attributes.cityName = *city;
  // The temperature is taken only when the stored object holds the int64 alternative; a missing
  // key or any other stored kind leaves the demo's own value.
  if (auto value = suite->object("temperature"); value && std::holds_alternative<std::int64_t>(*value)) {
    demo.state.temperatureCelsius = std::get<std::int64_t>(*value);
  }
}

}  // namespace purrcast
