#pragma once
// The one uniform random routine of the content rules, and the fair coin.
#include <cstddef>

#include "timeline/random_source.h"

namespace purrcast {

// An index from 0 to count - 1, each with probability 1/count (multiply-and-reject on 64-bit
// words). count must be at least 1; 0 is a programming error and returns 0.
std::size_t randomIndex(std::size_t count, RandomSource& source);
std::size_t randomIndex(std::size_t count);

// One fair random bit: bit 17 of a fresh word.
bool fairCoin(RandomSource& source);

}  // namespace purrcast
