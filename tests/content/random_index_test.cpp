/*
 * Pins randomIndex and fairCoin to exact words from a scripted source, whose drawn() count shows
 * how many words each call used. Seeded sources then cover the edge counts and an even spread. The
 * cases follow the rule the expectations imply: multiply the word by n, return the high 64 bits,
 * and draw again when the low 64 bits fall below (2^64 - n) mod n.
 */
#include "content/random_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/content/scripted_random_source.h"

namespace purrcast {
namespace {

using testing_support::ScriptedRandomSource;

// 2^63 builds an n just above half the 64-bit range, where nearly half of all low words fall below
// the threshold.
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

TEST(RandomIndex, TakesTheHighWordOfTheProduct) {
  // (2^64 - 1) * 10 has high word 9. The second word times 3 is 2^64 + 2: high word 1, low word 2,
  // which is not below the threshold 1. Neither call draws again, so the trailing 0 is never read.
  ScriptedRandomSource source({std::numeric_limits<std::uint64_t>::max(), 0x5555555555555556ULL, 0});
  EXPECT_EQ(randomIndex(10, source), 9u);
  EXPECT_EQ(randomIndex(3, source), 1u);
  EXPECT_EQ(source.drawn(), 2u);
}

TEST(RandomIndex, RejectsOnlyLowWordsBelowTheThreshold) {
  // n = 2^63 + 1: threshold (2^64 - n) mod n = 2^63 - 1.
  const std::uint64_t n = kHalf + 1;
  {
    ScriptedRandomSource source({1});  // low word n: accepted at once
    EXPECT_EQ(randomIndex(n, source), 0u);
    EXPECT_EQ(source.drawn(), 1u);
  }
  {
    ScriptedRandomSource source({kHalf});  // low word 2^63 < n but >= threshold: accepted
    EXPECT_EQ(randomIndex(n, source), std::uint64_t{1} << 62);
    EXPECT_EQ(source.drawn(), 1u);
  }
  {
    ScriptedRandomSource source({2, 2, 1});  // low word 2 < threshold: drawn again until accepted
    EXPECT_EQ(randomIndex(n, source), 0u);
    EXPECT_EQ(source.drawn(), 3u);
  }
  {
    ScriptedRandomSource source({0, 7});  // n = 3, r = 0: low word 0 < threshold 1, rejected
    EXPECT_EQ(randomIndex(3, source), 0u);
    EXPECT_EQ(source.drawn(), 2u);
  }
}

TEST(RandomIndex, CountOfOneAlwaysGivesZeroAndZeroIsHarmless) {
  SeededRandomSource source(7);
  // For n = 1 the high word of w * 1 is 0 and the threshold (2^64 - 1) mod 1 is 0, so no word is
  // rejected.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(randomIndex(1, source), 0u);
  EXPECT_EQ(randomIndex(0, source), 0u);
}

TEST(RandomIndex, IsUniformWithinSamplingError) {
  for (std::size_t count : {2u, 3u, 6u, 7u, 13u, 18u}) {
    // Each count gets its own seed. 3000 draws per bucket, measured against the 99.9% critical
    // value, fail only on a real bias.
    SeededRandomSource source(20240601 + count);
    std::vector<int> tally(count, 0);
    const int draws = 3000 * static_cast<int>(count);
    for (int i = 0; i < draws; ++i) {
      const std::size_t index = randomIndex(count, source);
      ASSERT_LT(index, count);
      ++tally[index];
    }
    const std::vector<double> expected(count, static_cast<double>(draws) / static_cast<double>(count));
    EXPECT_LT(testing_support::chiSquare(tally, expected),
              testing_support::chiSquareCritical999(static_cast<double>(count - 1)))
        << "count " << count;
  }
}

TEST(FairCoin, ReadsBitSeventeen) {
  // Only bit 17 decides: the word with just that bit set gives true, and every other bit set, the
  // low 16 bits, or bit 18 alone all give false.
  ScriptedRandomSource source({std::uint64_t{1} << 17, ~(std::uint64_t{1} << 17), 0xFFFF, std::uint64_t{1} << 18});
  EXPECT_TRUE(fairCoin(source));
  EXPECT_FALSE(fairCoin(source));
  EXPECT_FALSE(fairCoin(source));
  EXPECT_FALSE(fairCoin(source));
}

}  // namespace
}  // namespace purrcast
