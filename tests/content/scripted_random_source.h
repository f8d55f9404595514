#pragma once
// A random source that replays fixed words, to pin exact branches of the random rules.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "timeline/random_source.h"

namespace purrcast::testing_support {

class ScriptedRandomSource final : public RandomSource {
 public:
  explicit ScriptedRandomSource(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
  std::uint64_t next() override {
    if (drawn_ >= words_.size()) throw std::logic_error("script exhausted");
    return words_[drawn_++];
  }
  std::size_t drawn() const { return drawn_; }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t drawn_ = 0;
};

// The 99.9% quantile of the chi-square distribution (Wilson-Hilferty), for uniformity checks
// that fail only on a real bias, not on sampling noise.
inline double chiSquareCritical999(double degreesOfFreedom) {
  constexpr double z = 3.090232;  // standard normal 99.9% quantile
  const double k = degreesOfFreedom;
  const double term = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * term * term * term;
}

template <typename Counts>
double chiSquare(const Counts& observed, const std::vector<double>& expected) {
  double sum = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const double difference = static_cast<double>(observed[i]) - expected[i];
    sum += difference * difference / expected[i];
  }
  return sum;
}

}  // namespace purrcast::testing_support
