#include "content/random_index.h"

#include <cstdint>

namespace purrcast {
namespace {

__extension__ typedef unsigned __int128 Wide;  // the compiler's 128-bit product

}  // namespace

std::size_t randomIndex(std::size_t count, RandomSource& source) {
  if (count == 0) return 0;
  const auto n = static_cast<std::uint64_t>(count);
  Wide product = static_cast<Wide>(source.next()) * n;
  auto low = static_cast<std::uint64_t>(product);
  if (low < n) {
    // (2^64 - n) mod n: how many low words would favour some indices over others.
    const std::uint64_t threshold = (0 - n) % n;
    while (low < threshold) {
      product = static_cast<Wide>(source.next()) * n;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::size_t>(product >> 64);
}

std::size_t randomIndex(std::size_t count) { return randomIndex(count, currentRandomSource()); }

bool fairCoin(RandomSource& source) { return ((source.next() >> 17) & 1U) != 0; }

}  // namespace purrcast
