#pragma once
// Condition symbol names (the "sun.max.fill" style the widgets classify) from the providers' own
// condition vocabularies.
#include <string>
#include <string_view>

namespace purrcast::weather {

// WMO weather interpretation codes, as Open-Meteo reports them:
//   0 clear, 1 mainly clear           -> sun.max.fill by day, moon.stars.fill by night
//   2 partly cloudy                   -> cloud.sun.fill / cloud.moon.fill
//   3 overcast                        -> cloud.fill
//   45, 48 fog                        -> cloud.fog.fill
//   51, 53, 55 drizzle                -> cloud.drizzle.fill
//   56, 57 freezing drizzle           -> cloud.sleet.fill
//   61, 63 rain; 80, 81 showers       -> cloud.rain.fill
//   65 heavy rain; 82 violent showers -> cloud.heavyrain.fill
//   66, 67 freezing rain              -> cloud.sleet.fill
//   71, 73, 75, 77, 85, 86 snow       -> cloud.snow.fill
//   95, 96, 99 thunderstorm           -> cloud.bolt.rain.fill
//   anything else                     -> questionmark.circle
std::string symbolForWmoCode(int code, bool isDaylight);

// The precipitation kind a WMO code implies: "rain", "snow", "sleet" (freezing drizzle and rain),
// "hail" (thunderstorm with hail), or "" when the code says nothing about precipitation.
std::string precipitationKindForWmoCode(int code);

// The phone platform's condition codes (PascalCase, e.g. "MostlyClear", "HeavySnow"):
// clear and mostly clear -> sun.max.fill / moon.stars.fill; partly cloudy -> cloud.sun.fill /
// cloud.moon.fill; cloudy, mostly cloudy -> cloud.fill; fog -> cloud.fog.fill; haze, smoke, dust
// -> sun.haze.fill; drizzle -> cloud.drizzle.fill; rain, showers -> cloud.rain.fill; heavy rain
// -> cloud.heavyrain.fill; freezing, sleet and mixed kinds -> cloud.sleet.fill; snow, flurries,
// blizzard -> cloud.snow.fill; hail -> cloud.hail.fill; thunderstorms -> cloud.bolt.rain.fill;
// breezy, windy -> wind; hurricane, tropical storm -> hurricane; tornado -> tornado; frigid ->
// thermometer.snowflake; hot -> thermometer.sun.fill; anything else -> questionmark.circle.
std::string symbolForConditionCode(std::string_view conditionCode, bool isDaylight);

}  // namespace purrcast::weather
