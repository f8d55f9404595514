#include "tests/weather/sample_answers.h"

#include <ctime>

namespace purrcast::testing {
namespace {

std::string iso(Date date) {
  const auto seconds = static_cast<std::time_t>(date);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

std::string weatherKitAnswer(Date now, int dryMinutes, bool withNextHour) {
  const double minuteStart = now - std::fmod(now, 60.0);
  const double hourStart = now - std::fmod(now, 3600.0);
  nlohmann::json answer;
  answer["currentWeather"] = {{"name", "CurrentWeather"},
                              {"asOf", iso(now - 120)},
                              {"cloudCover", 0.8},
                              {"conditionCode", "Drizzle"},
                              {"daylight", false},
                              {"humidity", 0.91},
                              {"temperature", -3.5},
                              {"temperatureApparent", -7.0}};
  if (withNextHour) {
    nlohmann::json minutes = nlohmann::json::array();
    for (int index = 0; index < 60; ++index) {
      const bool wet = index >= dryMinutes;
      minutes.push_back({{"startTime", iso(minuteStart + 60.0 * index)},
                         {"precipitationChance", wet ? 0.8 : 0.1},
                         {"precipitationIntensity", wet ? 3.0 : 0.0}});
    }
    answer["forecastNextHour"] = {
        {"summary",
         {{{"startTime", iso(minuteStart)}, {"endTime", iso(minuteStart + 60.0 * dryMinutes)}, {"condition", "clear"}},
          {{"startTime", iso(minuteStart + 60.0 * dryMinutes)}, {"condition", "snow"}}}},
        {"minutes", minutes}};
  }
  nlohmann::json hours = nlohmann::json::array();
  for (int index = 0; index < 6; ++index) {
    hours.push_back({{"forecastStart", iso(hourStart + 3600.0 * index)},
                     {"precipitationChance", index == 2 ? 0.6 : 0.0},
                     {"precipitationType", index == 2 ? "Snow" : "clear"}});
  }
  answer["forecastHourly"] = {{"name", "HourlyForecast"}, {"hours", hours}};
  return answer.dump();
}

}  // namespace purrcast::testing
