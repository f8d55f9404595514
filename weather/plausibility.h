#pragma once
// The bounds a weather answer must keep before anything of it is stored. Parsers already refuse
// wrong types and non-finite numbers; these refuse well-formed answers that cannot be true: an
// observation far from now (a date far ahead would keep the snapshot "fresh" forever, so it
// would never be refreshed again) or a value no weather on Earth has had.
#include <optional>

#include "weather/weather.h"

namespace purrcast::weather {

// The observation may be a little ahead of our clock, and somewhat old (services publish
// current conditions every 15 to 60 minutes).
inline constexpr double kObservationMostAheadSeconds = 3600;
inline constexpr double kObservationMostBehindSeconds = 3 * 3600;
// Forecast minutes and hours: from a day back (a forecast day starts at midnight) to 16 days
// ahead (the longest hourly forecast the services offer).
inline constexpr double kForecastMostBehindSeconds = 86'400;
inline constexpr double kForecastMostAheadSeconds = 16 * 86'400;
// The coldest and hottest air temperatures ever measured are -89.2 and 56.7 °C.
inline constexpr double kLowestCelsius = -100;
inline constexpr double kHighestCelsius = 70;
// The heaviest rain ever measured over one minute is about 38 mm, i.e. 2,300 mm/h.
inline constexpr double kHighestIntensity = 2500;

// Why the answer cannot be stored (a malformed-answer error naming the value), or none.
std::optional<WeatherError> implausibility(const Weather& weather, Date now);

}  // namespace purrcast::weather
