#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/weather/sample_answers.h"
#include "weather/weatherkit.h"

namespace purrcast::weather {
namespace {

constexpr Date kNow = 1'700'000'200;  // 16 min 40 s past an hour

const WeatherError& errorOf(const WeatherResult& result) { return std::get<WeatherError>(result); }

TEST(WeatherKitAnswer, ReadsAllThreeParts) {
  const auto result = parseWeatherKitWeather(testing::weatherKitAnswer(kNow, 12));
  ASSERT_TRUE(succeeded(result)) << errorOf(result).message;
  const auto& weather = std::get<Weather>(result);
  EXPECT_EQ(weather.current.temperature, (Temperature{-3.5, TemperatureUnit::celsius}));
  EXPECT_EQ(weather.current.symbolName, "cloud.drizzle.fill");
  EXPECT_FALSE(weather.current.isDaylight);
  EXPECT_DOUBLE_EQ(weather.current.date, kNow - 120);
  EXPECT_DOUBLE_EQ(weather.current.humidity, 0.91);
  EXPECT_DOUBLE_EQ(weather.current.cloudCover, 0.8);

  ASSERT_TRUE(weather.minuteForecast.has_value());
  const auto& minutes = *weather.minuteForecast;
  ASSERT_EQ(minutes.size(), 60U);
  EXPECT_DOUBLE_EQ(minutes[0].date, kNow - 40);  // the start of the current minute
  EXPECT_EQ(minutes[0].precipitationKind, "none");  // a "clear" summary period
  EXPECT_EQ(minutes[12].precipitationKind, "snow");
  EXPECT_DOUBLE_EQ(minutes[12].precipitationIntensity, 3.0);
  EXPECT_DOUBLE_EQ(minutes[12].precipitationChance, 0.8);

  ASSERT_EQ(weather.hourlyForecast.size(), 6U);
  EXPECT_EQ(weather.hourlyForecast[2].precipitationKind, "snow");
  EXPECT_EQ(weather.hourlyForecast[0].precipitationKind, "none");
  EXPECT_DOUBLE_EQ(weather.hourlyForecast[2].precipitationChance, 0.6);
}

TEST(WeatherKitAnswer, NoNextHourMeansNoMinuteForecast) {
  const auto result = parseWeatherKitWeather(testing::weatherKitAnswer(kNow, 12, false));
  ASSERT_TRUE(succeeded(result));
  EXPECT_EQ(std::get<Weather>(result).minuteForecast, std::nullopt);
}

TEST(WeatherKitAnswer, MinutesWithoutSummaryKeepWhatIsKnown) {
  auto answer = nlohmann::json::parse(testing::weatherKitAnswer(kNow, 2));
  answer["forecastNextHour"].erase("summary");
  const auto result = parseWeatherKitWeather(answer.dump());
  ASSERT_TRUE(succeeded(result));
  const auto& minutes = *std::get<Weather>(result).minuteForecast;
  EXPECT_EQ(minutes[0].precipitationKind, "none");
  EXPECT_EQ(minutes[2].precipitationKind, "precipitation");
}

TEST(WeatherKitAnswer, MalformedOrPartialAnswersFail) {
  const auto good = nlohmann::json::parse(testing::weatherKitAnswer(kNow, 5));
  std::vector<std::pair<std::string, nlohmann::json>> cases;
  auto answer = good;
  answer.erase("currentWeather");
  cases.emplace_back("no current weather", answer);
  answer = good;
  answer.erase("forecastHourly");
  cases.emplace_back("no hourly forecast", answer);
  answer = good;
  answer["currentWeather"]["asOf"] = "yesterday";
  cases.emplace_back("bad time", answer);
  answer = good;
  answer["currentWeather"]["daylight"] = 1;
  cases.emplace_back("day flag as a number", answer);
  answer = good;
  answer["forecastNextHour"]["minutes"][3].erase("precipitationIntensity");
  cases.emplace_back("a minute without intensity", answer);
  answer = good;
  answer["forecastNextHour"].erase("minutes");
  cases.emplace_back("next hour without minutes", answer);
  answer = good;
  answer["forecastHourly"]["hours"][1]["precipitationChance"] = "high";
  cases.emplace_back("chance as text", answer);
  for (const auto& [name, body] : cases) {
    const auto result = parseWeatherKitWeather(body.dump());
    ASSERT_FALSE(succeeded(result)) << name;
    EXPECT_EQ(errorOf(result).kind, WeatherError::Kind::malformed) << name;
  }
}

TEST(WeatherKitToken, OnlyJwtShapedTokensAreSent) {
  EXPECT_TRUE(isPlausibleToken("eyJhbGciOiJFUzI1NiJ9.eyJpc3MiOiJ0ZWFtIn0.c2lnbmF0dXJl"));
  EXPECT_FALSE(isPlausibleToken(""));
  EXPECT_FALSE(isPlausibleToken("abc\r\nX-Injected: yes"));
  EXPECT_FALSE(isPlausibleToken("abc def"));
  EXPECT_FALSE(isPlausibleToken(std::string(20000, 'a')));
}

TEST(WeatherKitService, AsksForTheThreeDataSets) {
  const WeatherKitService service("http://127.0.0.1:9", nullptr);
  EXPECT_EQ(service.requestUrl(48.85, 2.35),
            "http://127.0.0.1:9/api/v1/weather/en/48.85000/2.35000"
            "?dataSets=currentWeather,forecastNextHour,forecastHourly&timezone=UTC");
}

}  // namespace
}  // namespace purrcast::weather
