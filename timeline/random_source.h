#pragma once
// Randomness as the extension sees it: 64-bit words from an injectable source.
#include <atomic>
#include <cstdint>
#include <string_view>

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

// The source the content rules draw from: the calling thread's own when one is installed, else
// the process-wide one, which defaults to the system source.
RandomSource& currentRandomSource();
void setCurrentRandomSource(RandomSource* source);  // nullptr restores the system source

// Installs a source for the calling thread only while in scope, so that views laid out in
// parallel each draw from a reproducible sequence of their own.
class ThreadRandomSourceScope {
 public:
  explicit ThreadRandomSourceScope(RandomSource& source);
  ~ThreadRandomSourceScope();
  ThreadRandomSourceScope(const ThreadRandomSourceScope&) = delete;
  ThreadRandomSourceScope& operator=(const ThreadRandomSourceScope&) = delete;

 private:
  RandomSource* previous_;
};

// Runs `work` on the calling thread with a fresh source seeded by `seed`, and returns what it
// returns: what it draws is the same whichever thread runs it, and whatever runs beside it.
template <class Work>
auto withSeededRandomSource(std::uint64_t seed, const Work& work) {
  SeededRandomSource source(seed);
  ThreadRandomSourceScope scope(source);
  return work();
}

// A seed named by a text (FNV-1a): the same from one run and one build to the next, so what is
// drawn from it (a picture, a layout's random choices) is reproducible.
inline std::uint64_t stableSeed(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (char character : text) {
    hash ^= static_cast<unsigned char>(character);
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace purrcast
