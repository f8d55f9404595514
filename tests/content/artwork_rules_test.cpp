/*
 * Checks the artwork-name rules with table-driven gtest cases. The inputs covered are a condition
 * symbol with day flag and color scheme, a humidity fraction, a cloud-cover fraction, the fixed
 * cat picture lists and percent rounding. Each parameterized suite hands one struct of inputs to
 * the function under test and compares the name it returns. In every dark-scheme row shown, the
 * expected name is the light name with "-white" appended.
 */
#include "content/artwork_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace purrcast {
namespace {

// Short aliases keep each table row on one line.
constexpr auto light = ColorScheme::light;
constexpr auto dark = ColorScheme::dark;

// Symbol and day are optional so that rows can test absent inputs as well as present ones;
// expected is the exact artwork name returned.
struct ConditionCase {
  std::optional<std::string_view> symbol;
  std::optional<bool> day;
  ColorScheme scheme;
  std::string expected;
};

class ConditionArtworkTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionArtworkTest, PicksTheFirstMatchingRule) {
  const ConditionCase& c = GetParam();
  // The failure message names each input and prints absent values as text, so a failing row can be
  // told apart from its neighbours.
  EXPECT_EQ(conditionArtwork(c.symbol, c.day, c.scheme), c.expected)
      << "symbol " << c.symbol.value_or("<absent>") << " day " << (c.day ? (*c.day ? "true" : "false") : "absent");
}

// The rows pin down the rule order. Symbol matching ignores case, since the upper-case bolt symbol
// still gives lightning. An absent symbol gives cloud whatever the day. Lightning, snow (sleet and
// sun.snow included), the rain variants, haze, fog, dust and smoke, then wind are each chosen by
// symbol regardless of day. "clear" and unmatched symbols such as tornado, hail or the empty
// string fall back to sunny by day and moon by night. An absent day counts as day, so hail with no
// day flag gives sunny-white.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConditionArtworkTest,
    testing::Values(
        ConditionCase{std::nullopt, true, light, "cloud"}, ConditionCase{std::nullopt, false, dark, "cloud-white"},
        ConditionCase{"CLOUD.BOLT.RAIN.FILL", true, light, "lightning"},
        ConditionCase{"cloud.bolt.rain.fill", true, dark, "lightning-white"},
        ConditionCase{"thunderstorm", false, light, "lightning"}, ConditionCase{"sun.snow.fill", true, light, "snow"},
        ConditionCase{"blizzard", true, light, "snow"}, ConditionCase{"flurries", true, light, "snow"},
        ConditionCase{"cloud.sleet.fill", true, light, "snow"},
        ConditionCase{"cloud.sun.rain.fill", false, light, "rain-sun"},
        ConditionCase{"cloud.moon.rain.fill", true, light, "light-rain"},
        ConditionCase{"cloud.drizzle.fill", false, light, "rain"}, ConditionCase{"cloud.rain.fill", true, dark, "rain-white"},
        ConditionCase{"sun.haze.fill", true, light, "haze"}, ConditionCase{"cloud.fog.fill", true, light, "haze"},
        ConditionCase{"sun.dust.fill", true, light, "haze"}, ConditionCase{"smoke.fill", false, light, "haze"},
        ConditionCase{"wind", true, light, "windy"}, ConditionCase{"sun.max.fill", false, light, "sunny"},
        ConditionCase{"cloud.sun.fill", true, light, "sunny"}, ConditionCase{"clear", std::nullopt, light, "sunny"},
        ConditionCase{"clear", false, light, "moon"}, ConditionCase{"moon.stars", std::nullopt, light, "moon"},
        ConditionCase{"cloud.moon.fill", true, light, "moon"}, ConditionCase{"cloud.fill", false, light, "cloud"},
        ConditionCase{"tornado", false, light, "moon"}, ConditionCase{"hail", true, light, "sunny"},
        ConditionCase{"hail", std::nullopt, dark, "sunny-white"}, ConditionCase{"", false, dark, "moon-white"}));

// Shared by the humidity and cloud-cover suites; day is read only by the cloud-cover suite.
struct FractionCase {
  double fraction;
  bool day;
  ColorScheme scheme;
  std::string expected;
};

class HumidityArtworkTest : public testing::TestWithParam<FractionCase> {};

TEST_P(HumidityArtworkTest, UsesStrictThresholds) {
  const FractionCase& c = GetParam();
  // humidityArtwork takes no day flag. The rows make both thresholds strict: 0.71 is frazzled but
  // 0.7 is ok, and 0.51 is ok but 0.5 is comfortable.
  EXPECT_EQ(humidityArtwork(c.scheme, c.fraction), c.expected) << c.fraction;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, HumidityArtworkTest,
                         testing::Values(FractionCase{0.71, true, light, "cat-humid-frazzled"},
                                         FractionCase{0.7, true, light, "cat-humid-ok"},
                                         FractionCase{0.51, true, dark, "cat-humid-ok-white"},
                                         FractionCase{0.5, true, light, "cat-comfortable"},
                                         FractionCase{0.0, true, dark, "cat-comfortable-white"},
                                         FractionCase{1.0, true, dark, "cat-humid-frazzled-white"}));

class CloudCoverArtworkTest : public testing::TestWithParam<FractionCase> {};

TEST_P(CloudCoverArtworkTest, RoundsHalvesAwayFromZero) {
  const FractionCase& c = GetParam();
  // The fraction is rounded to a whole percent first, so 0.244 gives 24 and stays clear while
  // 0.245 gives 25 and becomes comfortable. Likewise 0.744 gives 74 (comfortable) and 0.745 gives
  // 75 (heavy clouds). Only the clear band varies with day. -0.004 rounds to 0 and counts as
  // clear, while -0.05 rounds to -5 and lands in heavy clouds.
  EXPECT_EQ(cloudCoverArtwork(c.day, c.scheme, c.fraction), c.expected) << c.fraction;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, CloudCoverArtworkTest,
    testing::Values(FractionCase{0.0, true, light, "premium-cat-clr-day"},
                    FractionCase{0.244, true, light, "premium-cat-clr-day"},
                    FractionCase{0.1, false, dark, "premium-cat-clr-night-white"},
                    FractionCase{-0.004, false, light, "premium-cat-clr-night"},
                    FractionCase{0.245, true, light, "cat-comfortable"}, FractionCase{0.744, false, light, "cat-comfortable"},
                    FractionCase{0.745, true, light, "pixelcat_heavy_clouds"},
                    FractionCase{1.0, true, dark, "pixelcat_heavy_clouds-white"},
                    FractionCase{-0.05, true, light, "pixelcat_heavy_clouds"}));

// Comparing whole std::array values checks the list length and the position of every name, not
// just membership.
TEST(CatPictureLists, KeepTheirOrder) {
  EXPECT_EQ(cuteCatWidgetImages, (std::array<std::string_view, 4>{"fang", "hermes", "catw3", "pixel08"}));
  EXPECT_EQ(morvaCatImages,
            (std::array<std::string_view, 6>{"catw1", "fang", "catw3", "cheeky-new-image", "sap1", "sap7"}));
}

// These decimal halves are not exact in binary, yet each must round away from zero: 0.245 gives
// 25, 0.195 gives 20 and -0.005 gives -1 rather than 0.
TEST(RoundedPercent, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(roundedPercent(0.245), 25);
  EXPECT_EQ(roundedPercent(0.195), 20);
  EXPECT_EQ(roundedPercent(0.945), 95);
  EXPECT_EQ(roundedPercent(-0.005), -1);
}

}  // namespace
}  // namespace purrcast
