/*
 * Tests writeBackValues, which turns a Weather answer and the current time into an ordered list of
 * store key/value pairs without touching a store. The tests cover key order, temperature
 * conversion and rounding, and the precipitation outlook over the next four hours. They also check
 * that the nowcast keys are filled from a usable minute forecast or cleared when there is none.
 * keysOf and valueOf read the returned list, and the last test pins the defaults of
 * RefreshOptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refresh/refresh.h"

namespace purrcast::refresh {
namespace {

using store::Value;

constexpr Date kNow = 1'700'000'200;

// Sets only the current conditions; with no hours the outlook keys get their "nothing expected"
// values.
weather::Weather sampleWeather() {
  weather::Weather weather;
  weather.current = {{21.5, weather::TemperatureUnit::celsius}, "cloud.rain.fill", true, kNow - 300, 0.62, 0.9};
  return weather;
}

// Keeps the order of the writes, so comparing against a vector checks order as well as the set of
// keys.
std::vector<std::string> keysOf(const precip::SnapshotWrites& writes) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : writes) keys.push_back(key);
  return keys;
}

// Returns the first write with the key. A missing key throws, which fails the test instead of
// reading past the list.
const Value& valueOf(const precip::SnapshotWrites& writes, std::string_view key) {
  for (const auto& [name, value] : writes) {
    if (name == key) return value;
  }
  throw std::runtime_error("no write of " + std::string(key));
}

// These ten keys come first, in this order, whatever the nowcast part adds after them.
const std::vector<std::string> kCurrentAndOutlookKeys = {
    "temperature",       "weather_symbolName", "weather_isDaylight", "weather_date",
    "current_humidity_percent", "current_cloud_cover_percent", "precip_expected", "precip_chance",
    "precip_start_epoch", "precip_type"};

TEST(RefreshWriteBack, KeysInOrderWithAMinuteForecast) {
  auto weather = sampleWeather();
  // The first minute has intensity 1.0 and the second 0.0, giving bands {1, 0}.
  // nowcast_ends_in_min is expected to be an epoch, kNow + 60, the date of the dry minute.
  weather.minuteForecast = std::vector<weather::MinuteWeather>{{kNow, 0.9, 1.0, "rain"}, {kNow + 60, 0.9, 0.0, "rain"}};
  auto expected = kCurrentAndOutlookKeys;
  for (const char* key : {"nowcast_available", "nowcast_is_precipitating", "nowcast_starts_in_min", "nowcast_ends_in_min",
                          "nowcast_peak_intensity", "nowcast_type", "nowcast_generated_epoch", "nowcast_minute_bands"}) {
    expected.emplace_back(key);
  }
  const auto writes = writeBackValues(weather, kNow);
  EXPECT_EQ(keysOf(writes), expected);
  EXPECT_EQ(valueOf(writes, "temperature"), Value{std::int64_t{22}});
  EXPECT_EQ(valueOf(writes, "weather_symbolName"), Value{std::string("cloud.rain.fill")});
  EXPECT_EQ(valueOf(writes, "weather_isDaylight"), Value{true});
  EXPECT_EQ(valueOf(writes, "weather_date"), Value{kNow - 300});
  // The fractions 0.62 and 0.9 from sampleWeather are stored as percentages, 62 and 90.
  EXPECT_DOUBLE_EQ(std::get<double>(valueOf(writes, "current_humidity_percent")), 62.0);
  EXPECT_DOUBLE_EQ(std::get<double>(valueOf(writes, "current_cloud_cover_percent")), 90.0);
  EXPECT_EQ(valueOf(writes, "nowcast_available"), Value{true});
  EXPECT_EQ(valueOf(writes, "nowcast_ends_in_min"), Value{kNow + 60});
  EXPECT_EQ(valueOf(writes, "nowcast_minute_bands"), (Value{std::vector<std::int64_t>{1, 0}}));
}

// Clearing writes five nowcast keys instead of eight.
TEST(RefreshWriteBack, NoMinuteForecastOrNoUsableMinuteClearsTheNowcast) {
  const std::vector<std::string> clearKeys = {"nowcast_available", "nowcast_starts_in_min", "nowcast_ends_in_min",
                                              "nowcast_generated_epoch", "nowcast_minute_bands"};
  auto expected = kCurrentAndOutlookKeys;
  expected.insert(expected.end(), clearKeys.begin(), clearKeys.end());

  auto withoutMinutes = sampleWeather();
  EXPECT_EQ(keysOf(writeBackValues(withoutMinutes, kNow)), expected);

  // A single minute dated an hour before kNow leaves no usable minute, so it is treated the same
  // as having no minute forecast.
  auto oldMinutes = sampleWeather();
  oldMinutes.minuteForecast = std::vector<weather::MinuteWeather>{{kNow - 3600, 0.9, 1.0, "rain"}};
  const auto writes = writeBackValues(oldMinutes, kNow);
  EXPECT_EQ(keysOf(writes), expected);
  EXPECT_EQ(valueOf(writes, "nowcast_available"), Value{false});
}

// Every unit is converted to Celsius before rounding: 68 °F gives 20, 32 °F gives 0 and 295.15 K
// gives 22. Halves go away from zero (21.5 to 22, −3.5 to −4), and −0.4 rounds to 0.
TEST(RefreshWriteBack, TemperatureRoundsHalvesAwayFromZeroInCelsius) {
  using weather::TemperatureUnit;
  const std::vector<std::pair<weather::Temperature, std::int64_t>> cases = {
      {{21.5, TemperatureUnit::celsius}, 22},     {{-3.5, TemperatureUnit::celsius}, -4},
      {{21.49, TemperatureUnit::celsius}, 21},    {{-0.4, TemperatureUnit::celsius}, 0},
      {{68, TemperatureUnit::fahrenheit}, 20},    {{32, TemperatureUnit::fahrenheit}, 0},
      {{295.15, TemperatureUnit::kelvin}, 22},    {{0.5, TemperatureUnit::celsius}, 1},
  };
  for (const auto& [temperature, expected] : cases) {
    auto weather = sampleWeather();
    weather.current.temperature = temperature;
    EXPECT_EQ(valueOf(writeBackValues(weather, kNow), "temperature"), Value{expected}) << temperature.value;
  }
}

// expected, chance, start and type are the outlook values to be written. When nothing qualifies
// they are false, 0.0, 0.0 and an empty string.
struct OutlookCase {
  std::string name;
  std::vector<weather::HourWeather> hours;
  bool expected;
  double chance;
  double start;
  std::string type;
};

// An hour counts only if it is strictly after now, strictly before now + 14,400 s and has a chance
// of at least 0.3 (0.29 fails). The first such hour in list order wins, even over a later-listed
// hour that is earlier in time or more likely, as the fifth case shows.
TEST(RefreshWriteBack, PrecipitationOutlookWalksTheNextFourHours) {
  const std::vector<OutlookCase> cases = {
      {"the first qualifying hour wins over an earlier 0.29",
       {{kNow + 3600, 0.29, "rain"}, {kNow + 3 * 3600, 0.3, "snow"}, {kNow + 3.5 * 3600, 0.9, "rain"}},
       true, 0.3, kNow + 3 * 3600, "snow"},
      {"an hour exactly four hours ahead is not considered", {{kNow + 14'400, 0.9, "rain"}}, false, 0.0, 0.0, ""},
      {"an hour dated exactly now is not considered", {{kNow, 0.9, "rain"}}, false, 0.0, 0.0, ""},
      {"past hours are skipped", {{kNow - 600, 0.9, "hail"}, {kNow + 600, 0.5, "sleet"}}, true, 0.5, kNow + 600, "sleet"},
      {"forecast order, not date order", {{kNow + 7200, 0.4, "rain"}, {kNow + 3600, 0.8, "snow"}}, true, 0.4,
       kNow + 7200, "rain"},
      {"nothing qualifies", {{kNow + 3600, 0.1, "rain"}}, false, 0.0, 0.0, ""},
      {"no hours at all", {}, false, 0.0, 0.0, ""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    auto weather = sampleWeather();
    weather.hourlyForecast = testCase.hours;
    const auto writes = writeBackValues(weather, kNow);
    EXPECT_EQ(valueOf(writes, "precip_expected"), Value{testCase.expected});
    EXPECT_EQ(valueOf(writes, "precip_chance"), Value{testCase.chance});
    EXPECT_EQ(valueOf(writes, "precip_start_epoch"), Value{testCase.start});
    EXPECT_EQ(valueOf(writes, "precip_type"), Value{testCase.type});
  }
}

// With no service set, the default options name no weather service.
TEST(RefreshOptions, DefaultDeadlineIsEightSeconds) {
  EXPECT_EQ(RefreshOptions{}.deadline, std::chrono::seconds(8));
  EXPECT_EQ(RefreshOptions{}.service, nullptr);
}

}  // namespace
}  // namespace purrcast::refresh
