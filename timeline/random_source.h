#pragma once
// Randomness as the extension sees it: 64-bit words from an injectable source.
#include <atomic>
#include <cstdint>

namespace purrcast {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::uint64_t next() = 0;
};

// The operating system's secure source (getrandom).
class SystemRandomSource final : public RandomSource {
 public:
  std::uint64_t next() override;
};

// A reproducible source for tests and the host's --seed (splitmix64). Safe to share between
// threads: each call takes its own step of the sequence.
class SeededRandomSource final : public RandomSource {
 public:
  explicit SeededRandomSource(std::uint64_t seed) : state_(seed) {}
  SeededRandomSource(const SeededRandomSource& other) : state_(other.state_.load()) {}
  SeededRandomSource& operator=(const SeededRandomSource& other) {
    state_.store(other.state_.load());
    return *this;
  }
  std::uint64_t next() override;

 private:
  std::atomic<std::uint64_t> state_;
};

// The process-wide source the content rules draw from. Defaults to the system source.
RandomSource& currentRandomSource();
void setCurrentRandomSource(RandomSource* source);  // nullptr restores the system source

}  // namespace purrcast
