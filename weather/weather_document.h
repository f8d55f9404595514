#pragma once
// The project's own JSON weather document: what `purrcast-widgets weather` prints and what the
// file provider reads.
//
//   {
//     "current": {"temperature": 21.5, "temperatureUnit": "celsius" | "fahrenheit" | "kelvin",
//                 "symbolName": "cloud.rain.fill", "isDaylight": true, "date": 1700000000,
//                 "humidity": 0.62, "cloudCover": 0.9},
//     "minutes": [{"date": ..., "precipitationChance": 0.8, "precipitationIntensity": 1.2,
//                  "precipitationKind": "rain"}, ...],          (absent or null: no minute forecast)
//     "hours": [{"date": ..., "precipitationChance": 0.4, "precipitationKind": "rain"}, ...],
//     "datesRelativeToNow": false
//   }
//
// Dates are seconds since 1970. With "datesRelativeToNow": true every date is an offset in
// seconds from the time the document is read, which keeps demo documents fresh.
#include <nlohmann/json.hpp>
#include <string_view>

#include "weather/weather.h"

namespace purrcast::weather {

nlohmann::json weatherDocument(const Weather& weather);
WeatherResult parseWeatherDocument(std::string_view text, Date now);

}  // namespace purrcast::weather
