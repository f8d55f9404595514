#pragma once
// Provider answers shaped like the real services', built around a given time so tests can place
// hours and minutes relative to their clock.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "timeline/clock.h"

namespace purrcast::testing {

// Open-Meteo: 21.5 °C, 62 % humidity, 90 % cloud, day, moderate rain (63); hours from `now`
// rounded down to the hour, the chances given in percent.
inline std::string openMeteoAnswer(Date now, const std::vector<double>& hourlyChancePercent,
                                   const std::string& temperatureUnit = "°C", double temperature = 21.5) {
  const double firstHour = now - std::fmod(now, 3600.0);
  nlohmann::json times = nlohmann::json::array();
  nlohmann::json chances = nlohmann::json::array();
  nlohmann::json codes = nlohmann::json::array();
  nlohmann::json amounts = nlohmann::json::array();
  for (std::size_t index = 0; index < hourlyChancePercent.size(); ++index) {
    times.push_back(firstHour + 3600.0 * static_cast<double>(index));
    chances.push_back(hourlyChancePercent[index]);
    codes.push_back(hourlyChancePercent[index] >= 30 ? 61 : 3);
    amounts.push_back(hourlyChancePercent[index] >= 30 ? 0.4 : 0.0);
  }
  nlohmann::json answer = {
      {"latitude", 52.52},
      {"longitude", 13.41},
      {"utc_offset_seconds", 3600},
      {"current_units", {{"time", "unixtime"}, {"temperature_2m", temperatureUnit}, {"relative_humidity_2m", "%"}}},
      {"current",
       {{"time", now - 300},
        {"interval", 900},
        {"temperature_2m", temperature},
        {"relative_humidity_2m", 62},
        {"cloud_cover", 90},
        {"is_day", 1},
        {"weather_code", 63}}},
      {"hourly",
       {{"time", times},
        {"precipitation_probability", chances},
        {"weather_code", codes},
        {"precipitation", amounts},
        {"rain", amounts},
        {"snowfall", nlohmann::json(std::vector<double>(hourlyChancePercent.size(), 0.0))}}}};
  return answer.dump();
}

// The phone platform's REST answer with a next-hour forecast: dry for `dryMinutes`, then rain.
std::string weatherKitAnswer(Date now, int dryMinutes, bool withNextHour = true);

}  // namespace purrcast::testing
