/*
 * Tests building a precipitation nowcast from per-minute samples. Samples more than a minute old
 * are dropped. A minute counts as wet when its chance is at least 0.3 and it has some intensity.
 * From the kept minutes come the start and end times, the peak, the kind, up to sixty intensity
 * bands and a headline. The headline and the kind label are also checked on hand-filled nowcasts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "precip/nowcast.h"

namespace purrcast::precip {
namespace {

// A fixed "now" in epoch seconds; every time in these tests is an offset from it.
constexpr Date kNow = 1'700'000'000;

struct Wetness {
  double intensity;
  double chance;
};
constexpr Wetness kDry{0.0, 0.0};
// kWet has intensity 1.0 (band 1) and chance 0.9, above the 0.3 threshold. kDry is zero in both.
constexpr Wetness kWet{1.0, 0.9};

// Minutes one minute apart, the first at `firstOffset` seconds from now.
std::vector<NowcastMinute> series(double firstOffset, const std::vector<Wetness>& wetness,
                                  const std::string& kind = "rain") {
  std::vector<NowcastMinute> minutes;
  for (std::size_t index = 0; index < wetness.size(); ++index) {
    // Fields in order: time, chance, intensity, kind.
    minutes.push_back({kNow + firstOffset + 60.0 * static_cast<double>(index), wetness[index].chance,
                       wetness[index].intensity, kind});
  }
  return minutes;
}

TEST(IntensityBand, ThresholdsAreLowerInclusive) {
  // Bands start at 0.001, 2.5 and 7.6, and each lower bound belongs to its band. Anything below
  // 0.001, negatives included, is band 0.
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0}, {0.000999, 0}, {0.001, 1}, {2.499, 1}, {2.5, 2}, {7.599, 2}, {7.6, 3}, {120.0, 3}, {-1.0, 0}};
  for (const auto& [intensity, band] : cases) EXPECT_EQ(intensityBand(intensity), band) << intensity;
}

struct TimingCase {
  std::string name;
  std::vector<NowcastMinute> minutes;
  bool isPrecipitating;
  std::optional<int> minutesUntilStart;
  std::optional<int> minutesUntilEnd;
  std::optional<std::string> headline;
};

TEST(NowcastCompute, TimingsFromTheFirstKeptMinute) {
  // isPrecipitating comes from the first kept minute: a minute 30 s old counts, while one 61 s old
  // is dropped first. Start and end are the seconds from now to the first wet or first dry minute,
  // rounded down to whole minutes. So a minute 59 s ahead reads 0, and a dry minute 300 s ahead
  // reads 5.
  const std::vector<TimingCase> cases = {
      {"first minute 30 s old still counts as now", series(-30, {kWet, kWet, kDry}), true, std::nullopt, 1,
       "Rain stopping"},
      {"first minute 61 s old is dropped before the current-minute test", series(-61, {kWet, kDry, kWet}), false,
       0, std::nullopt, "Rain starting"},
      {"chance 0.25 is not wet", series(0, {{0.4, 0.25}, {0.4, 0.25}}), false, std::nullopt, std::nullopt,
       std::nullopt},
      {"chance exactly 0.3 is wet", series(0, {{0.4, 0.3}, kDry}), true, std::nullopt, 1, "Rain stopping"},
      {"a wet chance with no intensity is dry", series(0, {{0.0, 1.0}, kDry}), false, std::nullopt, std::nullopt,
       std::nullopt},
      {"dry all hour has neither start nor end", series(0, std::vector<Wetness>(60, kDry)), false, std::nullopt,
       std::nullopt, std::nullopt},
      {"falling in every kept minute has no end", series(0, std::vector<Wetness>(60, kWet)), true, std::nullopt,
       std::nullopt, std::nullopt},
      {"stops after five minutes", series(0, {kWet, kWet, kWet, kWet, kWet, kDry, kWet}), true, std::nullopt, 5,
       "Rain stops in 5 min"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    // compute returns a nowcast whenever at least one minute is kept, stamped with the given now.
    const auto nowcast = PrecipitationNowcast::compute(testCase.minutes, kNow);
    ASSERT_TRUE(nowcast.has_value());
    EXPECT_EQ(nowcast->isPrecipitating, testCase.isPrecipitating);
    EXPECT_EQ(nowcast->minutesUntilStart, testCase.minutesUntilStart);
    EXPECT_EQ(nowcast->minutesUntilEnd, testCase.minutesUntilEnd);
    EXPECT_EQ(nowcast->headline(), testCase.headline);
    EXPECT_EQ(nowcast->generatedAt, kNow);
  }
}

TEST(NowcastCompute, StartTwelvePointNineMinutesAheadReadsTwelve) {
  std::vector<NowcastMinute> minutes = series(0, std::vector<Wetness>(12, kDry));
  // 12.9 minutes ahead is 774 s, which rounds down to 12 whole minutes.
  minutes.push_back({kNow + 12.9 * 60, 0.8, 1.2, "rain"});
  const auto nowcast = PrecipitationNowcast::compute(minutes, kNow);
  ASSERT_TRUE(nowcast.has_value());
  EXPECT_FALSE(nowcast->isPrecipitating);
  EXPECT_EQ(nowcast->minutesUntilStart, 12);
  EXPECT_EQ(nowcast->minutesUntilEnd, std::nullopt);
  EXPECT_EQ(nowcast->headline(), "Rain in 12 min");
}

TEST(NowcastCompute, NothingWhenEveryMinuteIsOld) {
  EXPECT_EQ(PrecipitationNowcast::compute({}, kNow), std::nullopt);
  // Three minutes ten minutes old are all dropped, which gives no nowcast, just as an empty list
  // does.
  EXPECT_EQ(PrecipitationNowcast::compute(series(-600, {kWet, kWet, kWet}), kNow), std::nullopt);
}

TEST(NowcastCompute, PeakTypeAndBands) {
  std::vector<NowcastMinute> minutes = {
      {kNow - 120, 0.9, 50.0, "hail"},  // too old: neither peak nor type nor band
      {kNow, 0.1, 3.0, "sleet"},        // dry by chance, still the peak candidate
      {kNow + 60, 0.9, 8.0, "snow"},
      {kNow + 120, 0.9, 0.0005, "rain"},
  };
  const auto nowcast = PrecipitationNowcast::compute(minutes, kNow);
  ASSERT_TRUE(nowcast.has_value());
  // The peak is the largest intensity among the kept minutes whatever their chance. The dropped
  // 50.0 is ignored, and 8.0 beats the dry-by-chance 3.0.
  EXPECT_DOUBLE_EQ(nowcast->peakIntensity, 8.0);
  EXPECT_EQ(nowcast->type, "snow");  // the first wet kept minute's kind
  // Bands cover every kept minute, wet or dry: 3.0 is band 2, 8.0 is band 3 and 0.0005 is band 0.
  EXPECT_EQ(nowcast->minuteBands, (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(nowcast->minutesUntilStart, 1);
  // Not falling now and starting in 1 minute reads "starting".
  EXPECT_EQ(nowcast->headline(), "Snow starting");

  const auto dry = PrecipitationNowcast::compute(series(0, {kDry, kDry}, "sleet"), kNow);
  ASSERT_TRUE(dry.has_value());
  EXPECT_EQ(dry->type, "sleet");  // no wet minute: the first kept minute's kind
}

TEST(NowcastCompute, AtMostSixtyBands) {
  const auto nowcast = PrecipitationNowcast::compute(series(0, std::vector<Wetness>(90, kWet)), kNow);
  ASSERT_TRUE(nowcast.has_value());
  // Ninety wet minutes still give only sixty bands.
  EXPECT_EQ(nowcast->minuteBands.size(), 60U);
}

struct LabelCase {
  std::string type;
  std::string label;
};

TEST(NowcastTypeLabel, NormalisesTheRawKind) {
  // Matching ignores case, and any kind not recognised, the empty one included, reads Rain.
  const std::vector<LabelCase> cases = {
      {"heavySnow", "Snow"}, {"Flurries", "Snow"}, {"BLOWINGSNOW", "Snow"}, {"snow", "Snow"},
      {"sleet", "Sleet"},    {"Hail", "Hail"},     {"mixed", "Wintry mix"}, {"none", "Rain"},
      {"rain", "Rain"},      {"", "Rain"},         {"snow showers", "Rain"}};
  for (const auto& testCase : cases) {
    PrecipitationNowcast nowcast;
    nowcast.type = testCase.type;
    EXPECT_EQ(nowcast.typeLabel(), testCase.label) << testCase.type;
  }
}

TEST(NowcastHeadline, EveryState) {
  // Builds a nowcast with only the fields the headline reads. Falling with an end of 0 or 1 says
  // "stopping", and 2 or more says "stops in N min". Not falling with a start says "starting" at 0
  // or 1 and "in N min" above. Falling with only a start, or not falling with only an end, gives
  // no headline.
  const auto make = [](bool falling, std::optional<int> start, std::optional<int> end, std::string type) {
    PrecipitationNowcast nowcast;
    nowcast.isPrecipitating = falling;
    nowcast.minutesUntilStart = start;
    nowcast.minutesUntilEnd = end;
    nowcast.type = std::move(type);
    return nowcast.headline();
  };
  EXPECT_EQ(make(true, std::nullopt, 2, "rain"), "Rain stops in 2 min");
  EXPECT_EQ(make(true, std::nullopt, 1, "snow"), "Snow stopping");
  EXPECT_EQ(make(true, std::nullopt, 0, "mixed"), "Wintry mix stopping");
  EXPECT_EQ(make(true, 4, std::nullopt, "rain"), std::nullopt);
  EXPECT_EQ(make(false, 2, std::nullopt, "hail"), "Hail in 2 min");
  EXPECT_EQ(make(false, 1, std::nullopt, "sleet"), "Sleet starting");
  EXPECT_EQ(make(false, 0, std::nullopt, "rain"), "Rain starting");
  EXPECT_EQ(make(false, std::nullopt, 3, "rain"), std::nullopt);
}

}  // namespace
}  // namespace purrcast::precip
