#pragma once
// Open-Meteo's forecast API (no key): current weather and the hourly forecast.
//
// It has no minute nowcast. Its 15-minute series carries no probability and is interpolated
// outside a few regions, so it is not asked for and the minute forecast is always absent:
// the refresh then clears the stored nowcast instead of drawing invented minutes.
#include <string>
#include <string_view>

#include "weather/weather.h"

namespace purrcast::weather {

inline constexpr std::string_view kOpenMeteoBaseUrl = "https://api.open-meteo.com";

class OpenMeteoService final : public WeatherService {
 public:
  explicit OpenMeteoService(std::string baseUrl = std::string(kOpenMeteoBaseUrl));
  WeatherResult weather(double latitude, double longitude, std::stop_token stop) const override;
  std::string name() const override { return "open-meteo"; }

  std::string requestUrl(double latitude, double longitude) const;

 private:
  std::string baseUrl_;
};

// Reads a forecast answer. Humidity and cloud cover become fractions; hours without a
// probability are left out; the hour's kind comes from its amounts and weather code ("rain",
// "snow", "sleet", "hail", "mixed" when both rain and snow fall, else "none").
WeatherResult parseOpenMeteoForecast(std::string_view body);

}  // namespace purrcast::weather
