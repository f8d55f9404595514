#pragma once
// The weather service named on the command line (--weather) or in PURRCAST_WEATHER:
//   none                    no service: every refresh fails and the stored snapshot stays
//   open-meteo[=BASE_URL]   Open-Meteo's forecast API (default https://api.open-meteo.com)
//   weatherkit[=BASE_URL]   the phone platform's weather REST service (token from the environment)
//   file=PATH               a JSON weather document
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "weather/weather.h"

namespace purrcast::weather {

struct ServiceChoice {
  std::shared_ptr<const WeatherService> service;  // null for "none" and for errors
  std::optional<std::string> error;               // set when the text names no service
};

ServiceChoice chooseWeatherService(std::string_view text);

// The choice for a host: `commandLine` when given, else PURRCAST_WEATHER, else "none".
ServiceChoice chooseConfiguredWeatherService(const std::optional<std::string>& commandLine);

}  // namespace purrcast::weather
