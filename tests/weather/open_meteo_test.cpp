#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/weather/sample_answers.h"
#include "weather/open_meteo.h"

namespace purrcast::weather {
namespace {

constexpr Date kNow = 1'700'000'200;  // 16 min 40 s past an hour

const WeatherError& errorOf(const WeatherResult& result) { return std::get<WeatherError>(result); }

TEST(OpenMeteoAnswer, ReadsCurrentAndHourly) {
  const auto result = parseOpenMeteoForecast(testing::openMeteoAnswer(kNow, {0, 20, 40, 10}));
  ASSERT_TRUE(succeeded(result)) << errorOf(result).message;
  const auto& weather = std::get<Weather>(result);
  EXPECT_EQ(weather.current.temperature, (Temperature{21.5, TemperatureUnit::celsius}));
  EXPECT_EQ(weather.current.symbolName, "cloud.rain.fill");
  EXPECT_TRUE(weather.current.isDaylight);
  EXPECT_DOUBLE_EQ(weather.current.date, kNow - 300);
  EXPECT_DOUBLE_EQ(weather.current.humidity, 0.62);
  EXPECT_DOUBLE_EQ(weather.current.cloudCover, 0.9);
  EXPECT_EQ(weather.minuteForecast, std::nullopt);  // it has no minute nowcast
  ASSERT_EQ(weather.hourlyForecast.size(), 4U);
  EXPECT_DOUBLE_EQ(weather.hourlyForecast[2].date, 1'700'006'400.0);
  EXPECT_DOUBLE_EQ(weather.hourlyForecast[2].precipitationChance, 0.4);
  EXPECT_EQ(weather.hourlyForecast[2].precipitationKind, "rain");
  EXPECT_EQ(weather.hourlyForecast[0].precipitationKind, "none");
}

TEST(OpenMeteoAnswer, FahrenheitIsKeptWithItsUnit) {
  const auto result = parseOpenMeteoForecast(testing::openMeteoAnswer(kNow, {0}, "°F", 68));
  ASSERT_TRUE(succeeded(result));
  const auto& temperature = std::get<Weather>(result).current.temperature;
  EXPECT_EQ(temperature.unit, TemperatureUnit::fahrenheit);
  EXPECT_DOUBLE_EQ(temperature.celsius(), 20.0);
}

TEST(OpenMeteoAnswer, HourKindsFromAmountsAndCodes) {
  auto answer = nlohmann::json::parse(testing::openMeteoAnswer(kNow, {50, 50, 50, 50, 50}));
  answer["hourly"]["weather_code"] = {71, 3, 99, 66, 3};
  answer["hourly"]["rain"] = {0.0, 0.5, 1.0, 0.2, 0.0};
  answer["hourly"]["snowfall"] = {0.3, 0.2, 0.0, 0.0, 0.0};
  answer["hourly"]["precipitation"] = {0.3, 0.7, 1.0, 0.2, 0.1};
  const auto result = parseOpenMeteoForecast(answer.dump());
  ASSERT_TRUE(succeeded(result)) << errorOf(result).message;
  std::vector<std::string> kinds;
  for (const auto& hour : std::get<Weather>(result).hourlyForecast) kinds.push_back(hour.precipitationKind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"snow", "mixed", "hail", "sleet", "rain"}));
}

TEST(OpenMeteoAnswer, HoursWithoutProbabilityAreLeftOut) {
  auto answer = nlohmann::json::parse(testing::openMeteoAnswer(kNow, {10, 60, 70}));
  answer["hourly"]["precipitation_probability"][1] = nullptr;
  const auto result = parseOpenMeteoForecast(answer.dump());
  ASSERT_TRUE(succeeded(result));
  const auto& hours = std::get<Weather>(result).hourlyForecast;
  ASSERT_EQ(hours.size(), 2U);
  EXPECT_DOUBLE_EQ(hours[1].precipitationChance, 0.7);
}

TEST(OpenMeteoAnswer, MalformedOrPartialAnswersFail) {
  const auto good = nlohmann::json::parse(testing::openMeteoAnswer(kNow, {10, 60, 70}));
  std::vector<std::pair<std::string, nlohmann::json>> cases;
  auto answer = good;
  answer.erase("current");
  cases.emplace_back("no current weather", answer);
  answer = good;
  answer["current"]["temperature_2m"] = nullptr;
  cases.emplace_back("null temperature", answer);
  answer = good;
  answer["current"]["weather_code"] = "63";
  cases.emplace_back("code as text", answer);
  answer = good;
  answer["hourly"]["precipitation_probability"] = {10, 60};
  cases.emplace_back("series shorter than the hours", answer);
  answer = good;
  answer["hourly"].erase("precipitation_probability");
  cases.emplace_back("no probabilities", answer);
  answer = good;
  answer["hourly"]["time"][0] = nullptr;
  cases.emplace_back("an hour without a time", answer);
  answer = good;
  answer.erase("hourly");
  cases.emplace_back("no hourly forecast", answer);
  answer = good;
  answer["current_units"]["temperature_2m"] = "K";
  cases.emplace_back("unknown unit", answer);
  cases.emplace_back("an array", nlohmann::json::array());
  for (const auto& [name, body] : cases) {
    const auto result = parseOpenMeteoForecast(body.dump());
    ASSERT_FALSE(succeeded(result)) << name;
    EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::malformed) << name;
  }
  for (const char* body : {"", "{", "not json", "{\"current\": {\"time\": 1e999}}", "[[[[[[[[[[[[[[["}) {
    const auto result = parseOpenMeteoForecast(body);
    ASSERT_FALSE(succeeded(result)) << body;
    EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::malformed) << body;
  }
}

TEST(OpenMeteoAnswer, ErrorObjectIsAServiceError) {
  const auto result = parseOpenMeteoForecast(R"({"error": true, "reason": "Latitude must be in range"})");
  ASSERT_FALSE(succeeded(result));
  EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::service);
  EXPECT_NE(errorOf(result).message.find("Latitude must be in range"), std::string::npos);
}

TEST(OpenMeteoService, RequestsCurrentAndHourlyPrecipitationWithUnixTimes) {
  const OpenMeteoService service("http://127.0.0.1:9/");
  const std::string url = service.requestUrl(52.52, -13.4);
  EXPECT_TRUE(url.starts_with("http://127.0.0.1:9/v1/forecast?latitude=52.52000&longitude=-13.40000&")) << url;
  EXPECT_NE(url.find("current=temperature_2m,relative_humidity_2m,cloud_cover,is_day,weather_code"), std::string::npos);
  EXPECT_NE(url.find("hourly=precipitation_probability,"), std::string::npos);
  EXPECT_NE(url.find("timeformat=unixtime"), std::string::npos);
  EXPECT_EQ(url.find("minutely_15"), std::string::npos);
}

}  // namespace
}  // namespace purrcast::weather
