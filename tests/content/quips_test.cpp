/*
 * Tests quip selection in three layers: mapping inputs to a QuipList, the stored wording and order
 * of each list, and drawing one line with a RandomSource. ScriptedRandomSource feeds fixed 64-bit
 * words to pin exact indices and counts how many words were consumed. SeededRandomSource drives
 * chi-square checks over many draws. The last test covers the overloads without a source argument,
 * which draw from the source installed by setCurrentRandomSource.
 */
#include "content/quips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/content/scripted_random_source.h"

namespace purrcast {
namespace {

using testing_support::ScriptedRandomSource;

// Temperature is optional because the thermometer rows pick a list by temperature and treat an
// absent value separately.
struct ConditionCase {
  std::optional<std::string_view> symbol;
  std::optional<bool> day;
  std::optional<int> temperature;
  QuipList expected;
};

class ConditionQuipListTest : public testing::TestWithParam<ConditionCase> {};

// The list choice is compared directly; drawing a line is tested further down.
TEST_P(ConditionQuipListTest, PicksTheFirstMatchingRule) {
  const ConditionCase& c = GetParam();
  EXPECT_EQ(conditionQuipList(c.symbol, c.day, c.temperature), c.expected) << c.symbol.value_or("<absent>");
}

// Thunder wins over snow even at 30 degrees, and sun.max.fill gives sun at any day flag or
// temperature. "clear" gives sun unless day is false. moon.stars and cloud.moon.fill give night
// even by day. For "thermometer" the bands are: absent temperature gives loading, 25 and above
// hot, 15 to 24 warm, 5 to 14 cool, and 4 and below cold.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConditionQuipListTest,
    testing::Values(
        ConditionCase{"CLOUD.BOLT.RAIN.FILL", true, 30, QuipList::thunder},
        ConditionCase{"thunderstorm", true, std::nullopt, QuipList::thunder},
        ConditionCase{"cloud.snow.fill", true, 30, QuipList::snow}, ConditionCase{"cloud.sleet.fill", false, 0, QuipList::snow},
        ConditionCase{"cloud.sun.rain.fill", true, 20, QuipList::rain},
        ConditionCase{"cloud.drizzle.fill", false, 20, QuipList::rain},
        ConditionCase{"cloud.fog.fill", true, 20, QuipList::fog}, ConditionCase{"sun.haze.fill", true, 20, QuipList::fog},
        ConditionCase{"wind", true, 20, QuipList::wind},
        ConditionCase{"sun.max.fill", false, -20, QuipList::sun}, ConditionCase{"sun.max.fill", true, 40, QuipList::sun},
        ConditionCase{"clear", std::nullopt, 10, QuipList::sun}, ConditionCase{"clear", false, 10, QuipList::night},
        ConditionCase{"moon.stars", true, 10, QuipList::night},
        ConditionCase{"cloud.moon.fill", true, 10, QuipList::night},
        ConditionCase{"cloud.fill", false, 10, QuipList::cloud},
        ConditionCase{"tornado", true, 10, QuipList::tornado}, ConditionCase{"cyclone", true, 10, QuipList::tornado},
        ConditionCase{"humid", true, 10, QuipList::humid}, ConditionCase{"tropicalstorm", true, 10, QuipList::humid},
        ConditionCase{"ice", true, 30, QuipList::frost}, ConditionCase{"frost", true, 30, QuipList::frost},
        ConditionCase{"hail", true, 30, QuipList::hail},
        ConditionCase{"thermometer", true, std::nullopt, QuipList::loading},
        ConditionCase{"thermometer", true, 25, QuipList::hot}, ConditionCase{"thermometer", true, 24, QuipList::warm},
        ConditionCase{"thermometer", true, 15, QuipList::warm}, ConditionCase{"thermometer", true, 14, QuipList::cool},
        ConditionCase{"thermometer", true, 5, QuipList::cool}, ConditionCase{"thermometer", true, 4, QuipList::cold},
        ConditionCase{"thermometer", false, -10, QuipList::cold}));

// Unlike the artwork rules, which fall back to cloud, an absent symbol yields no list at all.
TEST(ConditionQuipList, AbsentSymbolPicksNoList) {
  EXPECT_EQ(conditionQuipList(std::nullopt, true, 20), std::nullopt);
}

// A fraction and the list expected for it.
struct FractionCase {
  double fraction;
  QuipList expected;
};

class HumidityQuipListTest : public testing::TestWithParam<FractionCase> {};
TEST_P(HumidityQuipListTest, LowerBoundsStrictUpperInclusive) {
  EXPECT_EQ(humidityQuipList(GetParam().fraction), GetParam().expected) << GetParam().fraction;
}
INSTANTIATE_TEST_SUITE_P(Bands, HumidityQuipListTest,
                         testing::Values(FractionCase{1.0, QuipList::humiditySticky},
                                         FractionCase{0.76, QuipList::humiditySticky},
                                         FractionCase{0.75, QuipList::humidityMuggy},
                                         FractionCase{0.61, QuipList::humidityMuggy},
                                         FractionCase{0.6, QuipList::humidityPleasant},
                                         FractionCase{0.41, QuipList::humidityPleasant},
                                         FractionCase{0.4, QuipList::humidityDry},
                                         FractionCase{0.0, QuipList::humidityDry}));

class CloudCoverQuipListTest : public testing::TestWithParam<FractionCase> {};
// The fraction is rounded to a percent first: 0.194 gives 19 (clear) and 0.195 gives 20 (few). The
// bands are 0 to 19, 20 to 49, 50 to 79, 80 to 94, and 95 up. -0.01 rounds to -1 and lands in
// overcast.
TEST_P(CloudCoverQuipListTest, RoundsThenBands) {
  EXPECT_EQ(cloudCoverQuipList(GetParam().fraction), GetParam().expected) << GetParam().fraction;
}
INSTANTIATE_TEST_SUITE_P(Bands, CloudCoverQuipListTest,
                         testing::Values(FractionCase{0.0, QuipList::cloudClear},
                                         FractionCase{0.194, QuipList::cloudClear},
                                         FractionCase{0.195, QuipList::cloudFew},
                                         FractionCase{0.494, QuipList::cloudFew},
                                         FractionCase{0.495, QuipList::cloudCozy},
                                         FractionCase{0.79, QuipList::cloudCozy},
                                         FractionCase{0.8, QuipList::cloudVeryCloudy},
                                         FractionCase{0.944, QuipList::cloudVeryCloudy},
                                         FractionCase{0.945, QuipList::cloudOvercast},
                                         FractionCase{1.0, QuipList::cloudOvercast},
                                         FractionCase{-0.01, QuipList::cloudOvercast}));

// Pins a list's length and its first and last lines without repeating every line.
struct ListShape {
  QuipList list;
  std::size_t size;
  std::string_view first;
  std::string_view last;
};

class QuipLinesTest : public testing::TestWithParam<ListShape> {};

// Sorting a copy and searching for equal neighbours finds any line stored twice in the same list.
TEST_P(QuipLinesTest, KeepStoredOrderAndWording) {
  const ListShape& shape = GetParam();
  const auto lines = quipLines(shape.list);
  ASSERT_EQ(lines.size(), shape.size);
  EXPECT_EQ(lines.front(), shape.first);
  EXPECT_EQ(lines.back(), shape.last);
  std::vector<std::string_view> sorted(lines.begin(), lines.end());
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "duplicate line";
}

// Sizes and end lines are exact; editing any list's wording or length must update its row here.
INSTANTIATE_TEST_SUITE_P(
    Lists, QuipLinesTest,
    testing::Values(
        ListShape{QuipList::thunder, 12, "Thunder! Hide under the bed, meow!", "Someone's having a temper tantrum upstairs!"},
        ListShape{QuipList::snow, 13, "Snowflakes! Perfect for pouncing.", "Time to channel my inner snow leopard!"},
        ListShape{QuipList::rain, 13, "Rainy day. Ideal for a long cat nap.", "Cloud sprinklers are working overtime!"},
        ListShape{QuipList::fog, 12, "Misty & mysterious out there.", "Mystery mode: ACTIVATED!"},
        ListShape{QuipList::wind, 12, "Windy! My whiskers are tingling.", "Breezy tail-fluffing weather!"},
        ListShape{QuipList::sun, 13, "Sunbeams detected! CatNap time!", "Basking mode: ENGAGED!"},
        ListShape{QuipList::night, 12, "Clear night, good for prowling.", "Prime time for shadow hunting!"},
        ListShape{QuipList::cloud, 12, "Cloudy cat.", "Perfect lighting for dramatic cat poses!"},
        ListShape{QuipList::tornado, 9, "Meoww! Spin like a cat toy!", "Time to hunker down in my fortress of blankets!"},
        ListShape{QuipList::humid, 10, "Sticky fur weather, ugh!", "Perfect weather for flopping dramatically on cool floors!"},
        ListShape{QuipList::frost, 10, "Frosty paws, time to snuggle!", "Time to become a professional blanket warmer!"},
        ListShape{QuipList::hail, 9, "Hailstones! Dodge 'em, kitty!", "Nature's having a tantrum with ice balls!"},
        ListShape{QuipList::loading, 12, "Checking the meow-teorology...", "Weather divination in progress..."},
        ListShape{QuipList::hot, 18, "Phew, it's a hot one!", "Too spicy! Need to cool down immediately!"},
        ListShape{QuipList::warm, 16, "Warm sunbeam weather!", "T-shirt weather for humans, perfect for me!"},
        ListShape{QuipList::cool, 14, "Cool and comfy for cuddles.", "Prime conditions for playful pouncing!"},
        ListShape{QuipList::cold, 14, "Brr! A chilly cat nap.", "Emergency cuddle protocol activated!"},
        ListShape{QuipList::humiditySticky, 6, "So humid, my fur is frizzing!", "Grooming is taking forever."},
        ListShape{QuipList::humidityMuggy, 6, "A bit sticky for purring.", "Slow-motion zoomies only."},
        ListShape{QuipList::humidityPleasant, 6, "Pawsitively pleasant!", "Ready for window patrol."},
        ListShape{QuipList::humidityDry, 6, "Dry air! Static alert!", "Touching me risks electrocution."},
        ListShape{QuipList::cloudClear, 6, "Sky's clear for bird-watching!", "Chasing light spots on the floor."},
        ListShape{QuipList::cloudFew, 6, "A few clouds for character.", "Good lighting for grooming."},
        ListShape{QuipList::cloudCozy, 6, "Ideal for a cozy nap.", "Soft light, sleepy eyes."},
        ListShape{QuipList::cloudVeryCloudy, 6, "Very cloudy, very sleepy.", "Deep sleep mode initiated."},
        ListShape{QuipList::cloudOvercast, 6, "Ultimate blanket weather!", "I am staying in this box."}));

TEST(QuipLines, SpotCheckInnerLinesWordForWord) {
  // Indexes are zero-based positions in stored order, so these catch reordering inside a list.
  EXPECT_EQ(quipLines(QuipList::fog)[8], "Perfect ninja Purrcast conditions!");
  EXPECT_EQ(quipLines(QuipList::cool)[11], "Cool Purrcast, literally!");
  EXPECT_EQ(quipLines(QuipList::warm)[8], "Neither too hot nor too cold - purr-fection!");
  EXPECT_EQ(quipLines(QuipList::humiditySticky)[1], "Is the air... wet?!");
  EXPECT_EQ(quipLines(QuipList::loading)[7], "Weather.exe has stopped working!");
}

TEST(ConditionQuip, ReturnsTheLineAtTheDrawnIndex) {
  // Word 1 gives index 0 for any list (word 0 is rejected and redrawn); the all-ones word gives
  // the last index.
  ScriptedRandomSource first({0, 1});
  // "cloud.fill" at night at 3 degrees selects the cloud list; two words drawn confirms the
  // rejected zero used one up.
  EXPECT_EQ(conditionQuip("cloud.fill", false, 3, first), "Cloudy cat.");
  EXPECT_EQ(first.drawn(), 2u);
  ScriptedRandomSource last({~std::uint64_t{0}});
  // 13 lines, so the all-ones word picks index 12; the sun list is chosen even at -5 degrees.
  EXPECT_EQ(conditionQuip("sun.max.fill", true, -5, last), "Basking mode: ENGAGED!");
  ScriptedRandomSource humid({~std::uint64_t{0}});
  // 0.75 is muggy because the lower bound is strict, and the all-ones word gives its sixth and
  // last line.
  EXPECT_EQ(humidityQuip(0.75, humid), "Slow-motion zoomies only.");
  ScriptedRandomSource cloud({1});
  // 0.195 rounds to 20 and selects the few-clouds list; word 1 gives its first line.
  EXPECT_EQ(cloudCoverQuip(0.195, cloud), "A few clouds for character.");
}

TEST(ConditionQuip, AbsentSymbolTossesTheWaitingLines) {
  // A word with only this bit set counts as heads and a zero word as tails. The first toss picks
  // the half-probability line on tails; on heads a second toss splits the other two.
  const std::uint64_t heads = std::uint64_t{1} << 17;
  ScriptedRandomSource headsHeads({heads, heads});
  EXPECT_EQ(conditionQuip(std::nullopt, true, 20, headsHeads), "Still loading my cat senses...");
  ScriptedRandomSource headsTails({heads, 0});
  EXPECT_EQ(conditionQuip(std::nullopt, true, 20, headsTails), "No meow-teorology yet...");
  ScriptedRandomSource tails({0});
  EXPECT_EQ(conditionQuip(std::nullopt, true, 20, tails), "Waiting for purr-dictions...");
  // Tails on the first toss ends the draw after one word, with no second toss.
  EXPECT_EQ(tails.drawn(), 1u);
}

TEST(ConditionQuip, WaitingLinesSplitAQuarterAQuarterAndAHalf) {
  SeededRandomSource source(99);
  std::map<std::string, int> tally;
  // 40000 draws give expected counts of 10000, 10000 and 20000; two degrees of freedom at the
  // 0.999 level. The fixed seed makes the outcome repeat from run to run.
  constexpr int draws = 40000;
  for (int i = 0; i < draws; ++i) ++tally[conditionQuip(std::nullopt, std::nullopt, std::nullopt, source)];
  ASSERT_EQ(tally.size(), 3u);
  const std::vector<int> observed = {tally["Still loading my cat senses..."], tally["No meow-teorology yet..."],
                                     tally["Waiting for purr-dictions..."]};
  EXPECT_LT(testing_support::chiSquare(observed, {draws / 4.0, draws / 4.0, draws / 2.0}),
            testing_support::chiSquareCritical999(2));
}

// Every line of every list comes up, with equal frequencies within sampling error.
struct UniformCase {
  // The list whose stored lines the draws are checked against.
  QuipList list;
  // Calls the public entry point with inputs chosen so that it selects this list.
  std::function<std::string(RandomSource&)> draw;
};

TEST(Quips, EveryListIsUniformWithinSamplingError) {
  const std::vector<UniformCase> cases = {
      {QuipList::thunder, [](RandomSource& s) { return conditionQuip("cloud.bolt.fill", true, 20, s); }},
      {QuipList::snow, [](RandomSource& s) { return conditionQuip("snow", true, 20, s); }},
      {QuipList::rain, [](RandomSource& s) { return conditionQuip("cloud.rain.fill", true, 20, s); }},
      {QuipList::fog, [](RandomSource& s) { return conditionQuip("cloud.fog.fill", true, 20, s); }},
      {QuipList::wind, [](RandomSource& s) { return conditionQuip("wind", true, 20, s); }},
      {QuipList::sun, [](RandomSource& s) { return conditionQuip("sun.max.fill", true, 20, s); }},
      {QuipList::night, [](RandomSource& s) { return conditionQuip("moon.stars", true, 20, s); }},
      {QuipList::cloud, [](RandomSource& s) { return conditionQuip("cloud.fill", true, 20, s); }},
      {QuipList::tornado, [](RandomSource& s) { return conditionQuip("tornado", true, 20, s); }},
      {QuipList::humid, [](RandomSource& s) { return conditionQuip("humid", true, 20, s); }},
      {QuipList::frost, [](RandomSource& s) { return conditionQuip("frost", true, 20, s); }},
      {QuipList::hail, [](RandomSource& s) { return conditionQuip("hail", true, 20, s); }},
      {QuipList::loading, [](RandomSource& s) { return conditionQuip("thermometer", true, std::nullopt, s); }},
      {QuipList::hot, [](RandomSource& s) { return conditionQuip("thermometer", true, 30, s); }},
      {QuipList::warm, [](RandomSource& s) { return conditionQuip("thermometer", true, 20, s); }},
      {QuipList::cool, [](RandomSource& s) { return conditionQuip("thermometer", true, 10, s); }},
      {QuipList::cold, [](RandomSource& s) { return conditionQuip("thermometer", true, 0, s); }},
      {QuipList::humiditySticky, [](RandomSource& s) { return humidityQuip(0.9, s); }},
      {QuipList::humidityMuggy, [](RandomSource& s) { return humidityQuip(0.7, s); }},
      {QuipList::humidityPleasant, [](RandomSource& s) { return humidityQuip(0.5, s); }},
      {QuipList::humidityDry, [](RandomSource& s) { return humidityQuip(0.1, s); }},
      {QuipList::cloudClear, [](RandomSource& s) { return cloudCoverQuip(0.1, s); }},
      {QuipList::cloudFew, [](RandomSource& s) { return cloudCoverQuip(0.3, s); }},
      {QuipList::cloudCozy, [](RandomSource& s) { return cloudCoverQuip(0.6, s); }},
      {QuipList::cloudVeryCloudy, [](RandomSource& s) { return cloudCoverQuip(0.9, s); }},
      {QuipList::cloudOvercast, [](RandomSource& s) { return cloudCoverQuip(0.99, s); }},
  };
  // One seeded source is shared by all cases in order, so adding or reordering a case changes the
  // words every later case sees.
  SeededRandomSource source(4242);
  for (const UniformCase& c : cases) {
    const auto lines = quipLines(c.list);
    std::map<std::string, std::size_t> position;
    // Maps each line's text to its index. A drawn line missing from this map must have come from
    // another list.
    for (std::size_t i = 0; i < lines.size(); ++i) position[std::string(lines[i])] = i;
    std::vector<int> tally(lines.size(), 0);
    // 1500 draws per line gives an expected count of 1500 for every line; the degrees of freedom
    // are the line count minus one.
    const int draws = 1500 * static_cast<int>(lines.size());
    for (int i = 0; i < draws; ++i) {
      const std::string line = c.draw(source);
      auto found = position.find(line);
      ASSERT_NE(found, position.end()) << "line from another list: " << line;
      ++tally[found->second];
    }
    const std::vector<double> expected(lines.size(), 1500.0);
    EXPECT_LT(testing_support::chiSquare(tally, expected),
              testing_support::chiSquareCritical999(static_cast<double>(lines.size() - 1)))
        << "list " << static_cast<int>(c.list);
    // Also requires every line to appear at least once.
    EXPECT_EQ(std::count(tally.begin(), tally.end(), 0), 0);
  }
}

TEST(Quips, DefaultOverloadsDrawFromTheInstalledSource) {
  SeededRandomSource seeded(5);
  // The default overload draws from this installed source, so a fresh source with the same seed
  // must give the same line.
  setCurrentRandomSource(&seeded);
  const std::string first = cloudCoverQuip(0.5);
  SeededRandomSource again(5);
  EXPECT_EQ(cloudCoverQuip(0.5, again), first);
  // The installed source is a local about to be destroyed; clearing it keeps later tests from
  // drawing through a dangling pointer.
  setCurrentRandomSource(nullptr);
}

}  // namespace
}  // namespace purrcast
