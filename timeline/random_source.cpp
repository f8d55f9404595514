/*
 * Supplies 64-bit random words from getrandom or from a seeded splitmix64 sequence.
 * `currentRandomSource` picks the calling thread's scoped source, else the process-wide installed
 * one, else a static system source. Thread scopes nest because each one saves and restores the
 * previous thread pointer.
 */
#include "timeline/random_source.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace purrcast {
namespace {
SystemRandomSource systemSource;
std::atomic<RandomSource*> installedSource{nullptr};
thread_local RandomSource* threadSource = nullptr;
}  // namespace

std::uint64_t SystemRandomSource::next() {
  std::uint64_t word = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&word);
  std::size_t filled = 0;
  // getrandom may fill fewer bytes than asked or be interrupted, so the loop keeps going until the
  // whole word is filled.
  while (filled < sizeof word) {
    ssize_t got = getrandom(bytes + filled, sizeof word - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without the kernel's source there is no safe randomness left to offer.
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return word;
}

// fetch_add returns the old state, and adding the step again gives this call's new state.
// Concurrent callers therefore each take a distinct step without a lock.
std::uint64_t SeededRandomSource::next() {
  // splitmix64: tiny, fast and well distributed; enough for reproducible quips.
  std::uint64_t z = state_.fetch_add(0x9E3779B97F4A7C15ULL, std::memory_order_relaxed) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

RandomSource& currentRandomSource() {
  if (threadSource != nullptr) return *threadSource;
  RandomSource* source = installedSource.load(std::memory_order_acquire);
  return source ? *source : systemSource;
}

void setCurrentRandomSource(RandomSource* source) { installedSource.store(source, std::memory_order_release); }

ThreadRandomSourceScope::ThreadRandomSourceScope(RandomSource& source) : previous_(threadSource) {
  threadSource = &source;
}

ThreadRandomSourceScope::~ThreadRandomSourceScope() { threadSource = previous_; }

}  // namespace purrcast
