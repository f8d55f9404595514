/*
 * Covers how the widget's rain reading is built from stored data. WidgetRainSignal::load reads the
 * forecast's chance, start and type from a suite and drops chances below 30 percent.
 * WidgetRainReading::from merges that signal with an optional minute nowcast into a timing, a
 * rounded chance, a type label and the texts each widget size shows. bucketSummary folds minute
 * bands into 20 buckets by their maximum, and WidgetRainReading::load ages a stored nowcast
 * against the current time. Every suite comes from TemporarySuite, so each test starts on an empty
 * store.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "precip/rain_reading.h"
#include "tests/precip/temporary_suite.h"

namespace purrcast::precip {
namespace {

using Timing = WidgetRainReading::Timing;

// The nowcasts below are generated at this time, so the time passed to load sets their age.
constexpr Date kNow = 1'700'000'000;

TEST(WidgetRainSignal, ChanceThresholdAndFallbacks) {
  testing::TemporarySuite suite;
  suite->setBoolean("precip_expected", true);
  // 0.29 is below the threshold, so nothing is returned even though precipitation is expected.
  suite->setReal("precip_chance", 0.29);
  EXPECT_EQ(WidgetRainSignal::load(suite.get()), std::nullopt);

  // Exactly 0.3 passes, so the threshold is inclusive.
  suite->setReal("precip_chance", 0.3);
  const auto signal = WidgetRainSignal::load(suite.get());
  ASSERT_TRUE(signal.has_value());
  EXPECT_DOUBLE_EQ(signal->chance, 0.3);
  EXPECT_EQ(signal->start, std::nullopt);  // no start stored
  EXPECT_EQ(signal->type, "rain");         // no kind stored

  suite->setReal("precip_start_epoch", kNow + 3600);
  suite->setString("precip_type", "snow");
  // The stored start time and type replace the defaults, and the chance is left as is.
  EXPECT_EQ(WidgetRainSignal::load(suite.get()), (WidgetRainSignal{0.3, kNow + 3600, "snow"}));

  // A false expectation flag hides the signal whatever the chance is. A null suite also yields
  // nothing.
  suite->setBoolean("precip_expected", false);
  EXPECT_EQ(WidgetRainSignal::load(suite.get()), std::nullopt);
  EXPECT_EQ(WidgetRainSignal::load(nullptr), std::nullopt);
}

// Builds a nowcast generated at kNow. Empty bands mean the reading gets no buckets.
PrecipitationNowcast nowcast(bool falling, std::optional<int> start, std::optional<int> end, std::string type,
                             double peak = 1.0, std::vector<int> bands = {}) {
  PrecipitationNowcast result;
  result.isPrecipitating = falling;
  result.minutesUntilStart = start;
  result.minutesUntilEnd = end;
  result.type = std::move(type);
  result.peakIntensity = peak;
  result.generatedAt = kNow;
  result.minuteBands = std::move(bands);
  return result;
}

// One scenario: the two inputs, the timing, chance and label the reading must have, and its four
// texts.
struct ReadingCase {
  std::string name;
  std::optional<WidgetRainSignal> signal;
  std::optional<PrecipitationNowcast> nowcast;
  Timing timing;
  int chancePercent;
  std::string typeLabel;
  std::string shortText;
  std::string mediumText;
  std::string sentence;
  std::string typeAndChance;
};

TEST(WidgetRainReading, TimingsAndTexts) {
  // The chance rounds to the nearest percent (0.456 → 46, 0.304 → 30). In chance-only readings the
  // signal type maps to Snow or Rain. A nowcast's type replaces the signal's, so rain plus snow
  // gives "Snow". Peak intensity picks the adjective: 2.4 LIGHT, 3.1 MODERATE, 7.6 HEAVY. One
  // minute to start or end reads NOW or ENDS/ENDING rather than a count.
  const std::vector<ReadingCase> cases = {
      {"chance only, snow", WidgetRainSignal{0.456, std::nullopt, "heavySnow"}, std::nullopt, Timing::chanceOnly(),
       46, "Snow", "46%", "46%", "Snow 46%", "SNOW 46%"},
      {"chance only, anything else is rain", WidgetRainSignal{0.3, kNow, "sleet"}, std::nullopt,
       Timing::chanceOnly(), 30, "Rain", "30%", "30%", "Rain 30%", "RAIN 30%"},
      {"dry nowcast without start falls back to the chance",
       WidgetRainSignal{0.5, std::nullopt, "rain"}, nowcast(false, std::nullopt, std::nullopt, "snow"),
       Timing::chanceOnly(), 50, "Rain", "50%", "50%", "Rain 50%", "RAIN 50%"},
      {"ending in one minute", std::nullopt, nowcast(true, std::nullopt, 1, "rain"), Timing::endsIn(1), 0, "Rain",
       "ENDS", "ENDING", "Rain stopping", "RAIN 0%"},
      {"ending in seven minutes", WidgetRainSignal{0.8, std::nullopt, "rain"}, nowcast(true, std::nullopt, 7, "snow"),
       Timing::endsIn(7), 80, "Snow", "7M", "7 MIN LEFT", "Snow stops in 7 min", "SNOW 80%"},
      {"falling all hour, moderate rain", std::nullopt, nowcast(true, std::nullopt, std::nullopt, "rain", 3.1),
       Timing::falling(), 0, "Rain", "RAIN", "MODERATE", "Moderate rain all hour", "RAIN 0%"},
      {"falling all hour, wintry mix says MIX", std::nullopt,
       nowcast(true, std::nullopt, std::nullopt, "mixed", 3.1), Timing::falling(), 0, "Wintry mix", "MIX",
       "MODERATE", "Moderate wintry mix all hour", "WINTRY MIX 0%"},
      {"falling all hour, light sleet", std::nullopt, nowcast(true, std::nullopt, std::nullopt, "sleet", 2.4),
       Timing::falling(), 0, "Sleet", "SLEET", "LIGHT", "Light sleet all hour", "SLEET 0%"},
      {"falling all hour, heavy hail", std::nullopt, nowcast(true, std::nullopt, std::nullopt, "hail", 7.6),
       Timing::falling(), 0, "Hail", "HAIL", "HEAVY", "Heavy hail all hour", "HAIL 0%"},
      {"starting in twelve minutes without a chance", std::nullopt, nowcast(false, 12, std::nullopt, "rain"),
       Timing::startsIn(12), 0, "Rain", "12M", "12 MIN", "Rain in 12 min", "RAIN 0%"},
      {"starting now", WidgetRainSignal{0.304, std::nullopt, "rain"}, nowcast(false, 1, std::nullopt, "rain"),
       Timing::startsIn(1), 30, "Rain", "NOW", "NOW", "Rain starting", "RAIN 30%"},
  };
  for (const auto& testCase : cases) {
    // Names the failing scenario in every assertion message of this iteration.
    SCOPED_TRACE(testCase.name);
    const auto reading = WidgetRainReading::from(testCase.signal, testCase.nowcast);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->timing, testCase.timing);
    EXPECT_EQ(reading->chancePercent, testCase.chancePercent);
    EXPECT_EQ(reading->typeLabel, testCase.typeLabel);
    EXPECT_EQ(reading->shortText(), testCase.shortText);
    EXPECT_EQ(reading->mediumText(), testCase.mediumText);
    EXPECT_EQ(reading->sentence(), testCase.sentence);
    EXPECT_EQ(reading->typeAndChanceText(), testCase.typeAndChance);
  }
}

TEST(WidgetRainReading, NothingToSay) {
  // No signal and a dry nowcast with no start leave nothing to show, so no reading is returned.
  EXPECT_EQ(WidgetRainReading::from(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(WidgetRainReading::from(std::nullopt, nowcast(false, std::nullopt, std::nullopt, "rain")), std::nullopt);
}

TEST(WidgetRainReading, TimingEqualityComparesCaseAndPayload) {
  // Timings are equal only when both the case and its minute count match.
  EXPECT_EQ(Timing::startsIn(3), Timing::startsIn(3));
  EXPECT_NE(Timing::startsIn(3), Timing::startsIn(4));
  EXPECT_NE(Timing::startsIn(3), Timing::endsIn(3));
  EXPECT_NE(Timing::falling(), Timing::chanceOnly());
}

TEST(BucketSummary, SizesAndMaxima) {
  // Fewer than 20 bands cannot fill 20 buckets, so the result is nullopt.
  EXPECT_EQ(bucketSummary(std::vector<int>(19, 2)), std::nullopt);

  std::vector<int> sixty(60, 0);
  sixty[2] = 3;    // first bucket covers minutes 0 to 2
  sixty[3] = 1;    // second bucket starts at minute 3
  sixty[59] = 2;   // last bucket covers minutes 57 to 59
  const auto buckets = bucketSummary(sixty);
  ASSERT_TRUE(buckets.has_value());
  ASSERT_EQ(buckets->size(), 20U);
  // Each bucket keeps the highest band of its three minutes: bucket 0 gets 3 from minute 2, and
  // bucket 1 gets 1 from minute 3.
  EXPECT_EQ((*buckets)[0], 3);
  EXPECT_EQ((*buckets)[1], 1);
  EXPECT_EQ((*buckets)[2], 0);
  EXPECT_EQ((*buckets)[19], 2);

  std::vector<int> twenty(20);
  for (int index = 0; index < 20; ++index) twenty[static_cast<std::size_t>(index)] = index % 4;
  // With exactly 20 bands each bucket is a single band, so the output equals the input.
  EXPECT_EQ(bucketSummary(twenty), twenty);  // one minute per bucket

  // 30 minutes: step 1.5, buckets [0,1) [1,3) [3,4) [4,6) ...
  std::vector<int> thirty(30, 0);
  thirty[2] = 2;
  thirty[3] = 1;
  const auto uneven = bucketSummary(thirty);
  ASSERT_TRUE(uneven.has_value());
  // Minute 2 lands in bucket 1 ([1,3)) and minute 3 in bucket 2 ([3,4)), so bucket 0 stays 0.
  EXPECT_EQ((*uneven)[0], 0);
  EXPECT_EQ((*uneven)[1], 2);
  EXPECT_EQ((*uneven)[2], 1);
}

TEST(WidgetRainReading, NineteenBandsGiveNoBuckets) {
  // A reading with too few bands still exists, timed by its start, but has no buckets for the
  // chart.
  const auto reading =
      WidgetRainReading::from(std::nullopt, nowcast(false, 12, std::nullopt, "rain", 1.0, std::vector<int>(19, 1)));
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->buckets, std::nullopt);
  const auto sixty =
      WidgetRainReading::from(std::nullopt, nowcast(false, 12, std::nullopt, "rain", 1.0, std::vector<int>(60, 1)));
  ASSERT_TRUE(sixty.has_value());
  EXPECT_EQ(sixty->buckets, std::vector<int>(20, 1));
}

TEST(WidgetRainReading, LoadsFromTheSuite) {
  testing::TemporarySuite suite;
  // An empty suite holds neither a signal nor a nowcast.
  EXPECT_EQ(WidgetRainReading::load(suite.get(), kNow), std::nullopt);

  suite->setBoolean("precip_expected", true);
  suite->setReal("precip_chance", 0.456);
  suite->setString("precip_type", "snow");
  // Loads by group name here and by suite pointer below; both paths are expected to give a
  // reading.
  auto reading = WidgetRainReading::load(suite.group(), kNow);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->timing, Timing::chanceOnly());
  EXPECT_EQ(reading->shortText(), "46%");
  EXPECT_EQ(reading->sentence(), "Snow 46%");

  // The saved nowcast joins the stored signal: the chance comes from the signal and the type from
  // the nowcast.
  nowcast(false, 12, std::nullopt, "rain", 0.8, std::vector<int>(60, 1)).save(suite.get());
  reading = WidgetRainReading::load(suite.get(), kNow + 120);
  ASSERT_TRUE(reading.has_value());
  // Two minutes after generation, a start 12 minutes out reads as 10.
  EXPECT_EQ(reading->timing, Timing::startsIn(10));
  EXPECT_EQ(reading->chancePercent, 46);
  EXPECT_EQ(reading->typeLabel, "Rain");
  // The two elapsed minutes are dropped from the front, and the remaining 58 bands still fold into
  // 20 buckets.
  EXPECT_EQ(reading->buckets, std::vector<int>(20, 1));  // 58 bands left

  EXPECT_EQ(WidgetRainReading::load(suite.get(), kNow + 1200)->timing, Timing::chanceOnly());  // nowcast too old
}

}  // namespace
}  // namespace purrcast::precip
