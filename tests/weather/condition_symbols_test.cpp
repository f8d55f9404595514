#include <gtest/gtest.h>

#include "weather/condition_symbols.h"

namespace purrcast::weather {
namespace {

struct WmoCase {
  int code;
  const char* day;
  const char* night;
  const char* kind;
};

TEST(WmoCodes, SymbolsAndKinds) {
  const WmoCase cases[] = {
      {0, "sun.max.fill", "moon.stars.fill", ""},
      {1, "sun.max.fill", "moon.stars.fill", ""},
      {2, "cloud.sun.fill", "cloud.moon.fill", ""},
      {3, "cloud.fill", "cloud.fill", ""},
      {45, "cloud.fog.fill", "cloud.fog.fill", ""},
      {48, "cloud.fog.fill", "cloud.fog.fill", ""},
      {53, "cloud.drizzle.fill", "cloud.drizzle.fill", "rain"},
      {57, "cloud.sleet.fill", "cloud.sleet.fill", "sleet"},
      {61, "cloud.rain.fill", "cloud.rain.fill", "rain"},
      {65, "cloud.heavyrain.fill", "cloud.heavyrain.fill", "rain"},
      {67, "cloud.sleet.fill", "cloud.sleet.fill", "sleet"},
      {75, "cloud.snow.fill", "cloud.snow.fill", "snow"},
      {77, "cloud.snow.fill", "cloud.snow.fill", "snow"},
      {81, "cloud.rain.fill", "cloud.rain.fill", "rain"},
      {82, "cloud.heavyrain.fill", "cloud.heavyrain.fill", "rain"},
      {86, "cloud.snow.fill", "cloud.snow.fill", "snow"},
      {95, "cloud.bolt.rain.fill", "cloud.bolt.rain.fill", "rain"},
      {99, "cloud.bolt.rain.fill", "cloud.bolt.rain.fill", "hail"},
      {42, "questionmark.circle", "questionmark.circle", ""},
      {-1, "questionmark.circle", "questionmark.circle", ""},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(symbolForWmoCode(testCase.code, true), testCase.day) << testCase.code;
    EXPECT_EQ(symbolForWmoCode(testCase.code, false), testCase.night) << testCase.code;
    EXPECT_EQ(precipitationKindForWmoCode(testCase.code), testCase.kind) << testCase.code;
  }
}

TEST(ConditionCodes, Symbols) {
  const std::pair<const char*, const char*> dayCases[] = {
      {"Clear", "sun.max.fill"},           {"MostlyClear", "sun.max.fill"},
      {"PartlyCloudy", "cloud.sun.fill"},  {"MostlyCloudy", "cloud.fill"},
      {"Cloudy", "cloud.fill"},            {"Foggy", "cloud.fog.fill"},
      {"Haze", "sun.haze.fill"},           {"Drizzle", "cloud.drizzle.fill"},
      {"Rain", "cloud.rain.fill"},         {"HeavyRain", "cloud.heavyrain.fill"},
      {"FreezingRain", "cloud.sleet.fill"}, {"WintryMix", "cloud.sleet.fill"},
      {"HeavySnow", "cloud.snow.fill"},    {"Flurries", "cloud.snow.fill"},
      {"Hail", "cloud.hail.fill"},         {"Thunderstorms", "cloud.bolt.rain.fill"},
      {"Breezy", "wind"},                  {"Windy", "wind"},
      {"TropicalStorm", "hurricane"},      {"Hurricane", "hurricane"},
      {"SomethingNew", "questionmark.circle"}, {"", "questionmark.circle"},
  };
  for (const auto& [code, symbol] : dayCases) EXPECT_EQ(symbolForConditionCode(code, true), symbol) << code;
  EXPECT_EQ(symbolForConditionCode("Clear", false), "moon.stars.fill");
  EXPECT_EQ(symbolForConditionCode("PartlyCloudy", false), "cloud.moon.fill");
  EXPECT_EQ(symbolForConditionCode("Rain", false), "cloud.rain.fill");
}

}  // namespace
}  // namespace purrcast::weather
