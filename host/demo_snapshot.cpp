/*
 * Builds the demo store contents as a map from store key to value. Every date in it is derived
 * from `now`, so each run draws the same relative scene.
 */
#include "host/demo_snapshot.h"

#include <cmath>

namespace purrcast::host {

std::map<std::string, store::Value> demoSnapshot(Date now) {
  // Dublin on a showery afternoon: day for hours either side, rain starting in five minutes,
  // so every widget (including the rain ones) has something to draw.
  const double hour = 3600;
  const double minute = 60;
  std::vector<std::int64_t> minuteBands(60, 0);
  // Sixty one-minute bands starting at `now`. Minutes 5 to 11 get 1, minutes 12 to 19 get 2,
  // minutes 20 to 24 get 1, and every other minute gets 0. The nonzero span runs from minute 5 to
  // minute 25, matching the nowcast start and end set below.
  for (int index = 5; index < 25; ++index) minuteBands[index] = index < 12 ? 1 : (index < 20 ? 2 : 1);

  // Sunrise and sunset are rounded down to whole seconds. precip_start_epoch is the start of the
  // next whole hour: with now = 7300, floor(7300 / 3600) * 3600 + 3600 = 10800.
  return {
      {"city", std::string("Dublin, Ireland")},
      {"temperature", std::int64_t{14}},
      {"symbolName", std::string("cloud.sun.rain.fill")},
      {"weather_symbolName", std::string("cloud.sun.rain.fill")},
      {"weather_isDaylight", true},
      {"weather_description", std::string("Showers")},
      {"weather_date", now},
      {"latitude", 53.3498},
      {"longitude", -6.2603},
      {"current_humidity_percent", 78.0},
      {"current_cloud_cover_percent", 62.0},
      {"sunrise", std::floor(now - 4 * hour)},
      {"sunset", std::floor(now + 4 * hour)},
      {"sunrise_ts", std::floor(now - 4 * hour)},
      {"sunset_ts", std::floor(now + 4 * hour)},
      {"aqi", std::int64_t{2}},
      {"aqi_date", now - 10 * minute},
      {"widget_theme", std::string("default")},
      {"selectedAppTheme", std::string("Default Cat")},
      {"superCute_widget_theme", std::string("rainbow")},
      {"precip_expected", true},
      {"precip_chance", 0.46},
      {"precip_start_epoch", std::floor(now / hour) * hour + hour},
      {"precip_type", std::string("rain")},
      {"nowcast_available", true},
      {"nowcast_is_precipitating", false},
      {"nowcast_starts_in_min", now + 5 * minute},
      {"nowcast_ends_in_min", now + 25 * minute},
      {"nowcast_peak_intensity", 3.2},
      {"nowcast_type", std::string("rain")},
      {"nowcast_generated_epoch", now},
      {"nowcast_minute_bands", minuteBands},
  };
}

}  // namespace purrcast::host
