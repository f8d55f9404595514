#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "weather/file_service.h"
#include "weather/weather_document.h"

namespace purrcast::weather {
namespace {

constexpr Date kNow = 1'700'000'000;

Weather sampleWeather() {
  Weather weather;
  weather.current = {{68, TemperatureUnit::fahrenheit}, "cloud.snow.fill", true, kNow - 60, 0.5, 0.75};
  weather.minuteForecast = std::vector<MinuteWeather>{{kNow, 0.9, 1.5, "snow"}, {kNow + 60, 0.2, 0.0, "none"}};
  weather.hourlyForecast = {{kNow + 3600, 0.4, "snow"}};
  return weather;
}

TEST(WeatherDocument, RoundTrips) {
  const Weather weather = sampleWeather();
  const auto parsed = parseWeatherDocument(weatherDocument(weather).dump(), 0);
  ASSERT_TRUE(succeeded(parsed)) << std::get<WeatherError>(parsed).message;
  EXPECT_EQ(std::get<Weather>(parsed), weather);

  Weather withoutMinutes = weather;
  withoutMinutes.minuteForecast.reset();
  EXPECT_EQ(std::get<Weather>(parseWeatherDocument(weatherDocument(withoutMinutes).dump(), 0)), withoutMinutes);
}

TEST(WeatherDocument, RelativeDatesCountFromNow) {
  const auto parsed = parseWeatherDocument(R"({
    "datesRelativeToNow": true,
    "current": {"temperature": 4, "symbolName": "cloud.rain.fill", "isDaylight": false, "date": -60,
                "humidity": 0.9, "cloudCover": 1.0},
    "minutes": [{"date": 0, "precipitationChance": 0.8, "precipitationIntensity": 2, "precipitationKind": "rain"}],
    "hours": [{"date": 3600, "precipitationChance": 0.5, "precipitationKind": "rain"}]})",
                                           kNow);
  ASSERT_TRUE(succeeded(parsed));
  const auto& weather = std::get<Weather>(parsed);
  EXPECT_DOUBLE_EQ(weather.current.date, kNow - 60);
  EXPECT_DOUBLE_EQ(weather.minuteForecast->front().date, kNow);
  EXPECT_DOUBLE_EQ(weather.hourlyForecast.front().date, kNow + 3600);
  EXPECT_EQ(weather.current.temperature.unit, TemperatureUnit::celsius);
}

TEST(WeatherDocument, MalformedDocumentsFail) {
  for (const char* text : {"", "[]", R"({"current": {}, "hours": []})",
                           R"({"current": {"temperature": 1, "symbolName": "x", "isDaylight": true, "date": 0,
                               "humidity": 0, "cloudCover": 0}, "hours": {}})",
                           R"({"current": {"temperature": 1, "temperatureUnit": "rankine", "symbolName": "x",
                               "isDaylight": true, "date": 0, "humidity": 0, "cloudCover": 0}, "hours": []})"}) {
    const auto parsed = parseWeatherDocument(text, kNow);
    ASSERT_FALSE(succeeded(parsed)) << text;
    EXPECT_EQ(std::get<WeatherError>(parsed).kind, WeatherError::Kind::malformed) << text;
  }
}

TEST(FileWeatherService, ReadsTheDocumentOrFails) {
  const auto directory = std::filesystem::temp_directory_path() / ("purrcast-weather-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const auto path = directory / "weather.json";
  std::ofstream(path) << weatherDocument(sampleWeather()).dump();

  const FileWeatherService service(path);
  const auto result = service.weather(0, 0, {});
  ASSERT_TRUE(succeeded(result));
  EXPECT_EQ(std::get<Weather>(result), sampleWeather());

  const auto missing = FileWeatherService(directory / "absent.json").weather(0, 0, {});
  ASSERT_FALSE(succeeded(missing));
  EXPECT_EQ(std::get<WeatherError>(missing).kind, WeatherError::Kind::unavailable);

  std::ofstream(path) << "{ truncated";
  const auto broken = service.weather(0, 0, {});
  ASSERT_FALSE(succeeded(broken));
  EXPECT_EQ(std::get<WeatherError>(broken).kind, WeatherError::Kind::malformed);
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace purrcast::weather
