/*
 * Checks that SeededRandomSource repeats its sequence for the same seed and differs for another.
 * It also checks that the process-wide current source can be swapped for a seeded one and
 * restored.
 */
#include "timeline/random_source.h"

#include <gtest/gtest.h>

namespace purrcast {
namespace {

TEST(RandomSource, SeededSourceRepeats) {
  SeededRandomSource first(7), second(7), other(8);
  for (int index = 0; index < 10; ++index) {
    auto word = first.next();
    EXPECT_EQ(word, second.next());
    EXPECT_NE(word, other.next());
  }
}

TEST(RandomSource, CurrentSourceIsReplaceable) {
  SeededRandomSource seeded(1);
  SeededRandomSource reference(1);
  setCurrentRandomSource(&seeded);
  EXPECT_EQ(currentRandomSource().next(), reference.next());
  setCurrentRandomSource(nullptr);
  // Passing nullptr restores a source other than the seeded one.
  EXPECT_NE(&currentRandomSource(), static_cast<RandomSource*>(&seeded));
}

}  // namespace
}  // namespace purrcast
