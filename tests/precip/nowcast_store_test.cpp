/*
 * Tests storing a nowcast in a key-value suite and reading it back. save writes eight keys, with
 * start and end stored as absolute epoch times. load rebuilds the nowcast for a given now by
 * dropping elapsed minutes from the front of the bands and counting the times down, and it refuses
 * data twenty minutes old or older. clear marks the stored nowcast unavailable, and calls on a
 * null suite do nothing.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "precip/nowcast.h"
#include "tests/precip/temporary_suite.h"

namespace purrcast::precip {
namespace {

constexpr Date kGenerated = 1'700'000'000;

// Bands repeat 0, 1, 2, 3, so the first band left after loading shows how many were dropped from
// the front.
std::vector<int> countingBands(int count) {
  std::vector<int> bands(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) bands[static_cast<std::size_t>(index)] = index % 4;
  return bands;
}

// Falling now with a 3.1 peak and sixty bands, ending the given number of minutes after
// kGenerated.
PrecipitationNowcast fallingNowcast(std::optional<int> minutesUntilEnd) {
  PrecipitationNowcast nowcast;
  nowcast.isPrecipitating = true;
  nowcast.minutesUntilEnd = minutesUntilEnd;
  nowcast.peakIntensity = 3.1;
  nowcast.type = "rain";
  nowcast.generatedAt = kGenerated;
  nowcast.minuteBands = countingBands(60);
  return nowcast;
}

TEST(NowcastSave, WritesAbsoluteTimesUnderTheMinuteKeys) {
  testing::TemporarySuite suite;
  PrecipitationNowcast nowcast;
  nowcast.minutesUntilStart = 12;
  nowcast.peakIntensity = 1.5;
  nowcast.type = "snow";
  nowcast.generatedAt = kGenerated;
  nowcast.minuteBands = {0, 1, 2, 3};
  nowcast.save(suite.get());

  EXPECT_TRUE(suite->boolean("nowcast_available"));
  EXPECT_FALSE(suite->boolean("nowcast_is_precipitating"));
  // Minutes are stored as absolute epoch seconds: 12 minutes after generation is kGenerated + 720.
  // An absent end is written as 0.
  EXPECT_DOUBLE_EQ(suite->real("nowcast_starts_in_min"), kGenerated + 12 * 60);
  EXPECT_DOUBLE_EQ(suite->real("nowcast_ends_in_min"), 0.0);
  EXPECT_DOUBLE_EQ(suite->real("nowcast_peak_intensity"), 1.5);
  EXPECT_EQ(suite->string("nowcast_type"), "snow");
  EXPECT_DOUBLE_EQ(suite->real("nowcast_generated_epoch"), kGenerated);
  EXPECT_EQ(suite->integers("nowcast_minute_bands"), (std::vector<std::int64_t>{0, 1, 2, 3}));

  // Loaded at once, it is the same nowcast.
  EXPECT_EQ(PrecipitationNowcast::load(suite.get(), kGenerated), nowcast);
}

TEST(NowcastSave, KeysInOrder) {
  std::vector<std::string> keys;
  // saveWrites yields key and value pairs, and their order is fixed.
  for (const auto& [key, value] : fallingNowcast(5).saveWrites()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"nowcast_available", "nowcast_is_precipitating", "nowcast_starts_in_min",
                                            "nowcast_ends_in_min", "nowcast_peak_intensity", "nowcast_type",
                                            "nowcast_generated_epoch", "nowcast_minute_bands"}));
}

struct LoadCase {
  std::string name;
  double secondsAfterGeneration;
  bool present;
  std::size_t bandCount;
  std::optional<int> minutesUntilEnd;
  std::optional<std::string> headline;
};

TEST(NowcastLoad, AgesAndCountsDown) {
  // Each whole minute since generation drops one band and lowers the end by one: at 7 minutes
  // there are 60 - 7 = 53 bands and an end of 10 - 7 = 3. An end 30 s past reads 0, but a full
  // minute past clears it and the headline. 1199 s still loads and 1200 s does not. A generation
  // time 300 s ahead keeps all 60 bands and lengthens the end to 15.
  const std::vector<LoadCase> cases = {
      {"at generation", 0, true, 60, 10, "Rain stops in 10 min"},
      {"59 s later nothing is dropped yet", 59, true, 60, 9, "Rain stops in 9 min"},
      {"7 minutes later the first 7 bands are gone", 7 * 60, true, 53, 3, "Rain stops in 3 min"},
      {"end 30 s in the past counts as 0", 10 * 60 + 30, true, 50, 0, "Rain stopping"},
      {"end 60 s in the past is gone", 11 * 60, true, 49, std::nullopt, std::nullopt},
      {"19 min 59 s is still young enough", 1199, true, 41, std::nullopt, std::nullopt},
      {"20 minutes is too old", 1200, false, 0, std::nullopt, std::nullopt},
      {"25 minutes is too old", 25 * 60, false, 0, std::nullopt, std::nullopt},
      {"a generation time in the future is accepted", -300, true, 60, 15, "Rain stops in 15 min"},
  };
  testing::TemporarySuite suite;
  fallingNowcast(10).save(suite.get());
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const auto loaded = PrecipitationNowcast::load(suite.get(), kGenerated + testCase.secondsAfterGeneration);
    ASSERT_EQ(loaded.has_value(), testCase.present);
    if (!loaded) continue;
    EXPECT_TRUE(loaded->isPrecipitating);
    EXPECT_EQ(loaded->minuteBands.size(), testCase.bandCount);
    if (!loaded->minuteBands.empty()) {
      // Because bands repeat every four, the first remaining band equals the number dropped,
      // modulo 4.
      EXPECT_EQ(loaded->minuteBands.front(), static_cast<int>(60 - testCase.bandCount) % 4);
    }
    EXPECT_EQ(loaded->minutesUntilEnd, testCase.minutesUntilEnd);
    EXPECT_EQ(loaded->minutesUntilStart, std::nullopt);
    EXPECT_EQ(loaded->headline(), testCase.headline);
    EXPECT_DOUBLE_EQ(loaded->generatedAt, kGenerated);
  }
}

TEST(NowcastLoad, EndPassedLongAgoLeavesFallingWithoutHeadline) {
  testing::TemporarySuite suite;
  fallingNowcast(5).save(suite.get());
  // An end at 5 minutes is 2 minutes gone by minute 7, so only the end clears. isPrecipitating
  // stays true, with no headline.
  const auto loaded = PrecipitationNowcast::load(suite.get(), kGenerated + 7 * 60);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_TRUE(loaded->isPrecipitating);
  EXPECT_EQ(loaded->minutesUntilEnd, std::nullopt);
  EXPECT_EQ(loaded->headline(), std::nullopt);
}

TEST(NowcastClear, LoadsNothingAndLeavesKindAndPeak) {
  testing::TemporarySuite suite;
  fallingNowcast(5).save(suite.get());
  // clear resets availability, generation time and bands.
  PrecipitationNowcast::clear(suite.get());
  EXPECT_EQ(PrecipitationNowcast::load(suite.get(), kGenerated), std::nullopt);
  EXPECT_FALSE(suite->boolean("nowcast_available"));
  EXPECT_DOUBLE_EQ(suite->real("nowcast_generated_epoch"), 0.0);
  EXPECT_EQ(suite->integers("nowcast_minute_bands"), std::vector<std::int64_t>{});
  // The falling flag, peak and kind keep what save wrote.
  EXPECT_TRUE(suite->boolean("nowcast_is_precipitating"));
  EXPECT_DOUBLE_EQ(suite->real("nowcast_peak_intensity"), 3.1);
  EXPECT_EQ(suite->string("nowcast_type"), "rain");
}

TEST(NowcastStore, NoSuiteMeansNothing) {
  // With a null suite, save and clear do nothing and load returns nullopt.
  fallingNowcast(5).save(nullptr);
  PrecipitationNowcast::clear(nullptr);
  EXPECT_EQ(PrecipitationNowcast::load(nullptr, kGenerated), std::nullopt);
}

TEST(NowcastLoad, ToleratesWhatTheMainApplicationMayHaveWritten) {
  testing::TemporarySuite suite;
  suite->setBoolean("nowcast_available", true);
  suite->setReal("nowcast_generated_epoch", kGenerated);
  // An integer start 180 s after generation is read as a time, just like a real, and gives 3
  // minutes.
  suite->setInteger("nowcast_starts_in_min", static_cast<std::int64_t>(kGenerated) + 180);  // integer time
  // A string list under the bands key is not read as bands; they stay empty and the load still
  // succeeds.
  suite->setStrings("nowcast_minute_bands", {"1", "2"});                                  // wrong kind
  const auto loaded = PrecipitationNowcast::load(suite.get(), kGenerated);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->minutesUntilStart, 3);
  EXPECT_TRUE(loaded->minuteBands.empty());
  EXPECT_EQ(loaded->type, "rain");  // missing kind
  EXPECT_EQ(loaded->headline(), "Rain in 3 min");

  // A zero generation time means no nowcast, and so does a value of the wrong kind under that key.
  suite->setReal("nowcast_generated_epoch", 0);
  EXPECT_EQ(PrecipitationNowcast::load(suite.get(), kGenerated), std::nullopt);
  suite->setString("nowcast_generated_epoch", "yesterday");
  EXPECT_EQ(PrecipitationNowcast::load(suite.get(), kGenerated), std::nullopt);
}

}  // namespace
}  // namespace purrcast::precip
