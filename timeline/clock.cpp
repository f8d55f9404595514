/*
 * The installed clock pointer is stored with release order and loaded with acquire order, so a
 * clock installed on one thread is read fully built on another. A null pointer falls back to the
 * system clock.
 */
#include "timeline/clock.h"

#include <atomic>
#include <chrono>

namespace purrcast {
namespace {
const SystemClock systemClock;
std::atomic<const Clock*> installedClock{nullptr};
}  // namespace

// Gives fractional seconds since the epoch as a double.
Date SystemClock::now() const {
  auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(sinceEpoch).count();
}

const Clock& currentClock() {
  const Clock* clock = installedClock.load(std::memory_order_acquire);
  return clock ? *clock : systemClock;
}

void setCurrentClock(const Clock* clock) { installedClock.store(clock, std::memory_order_release); }

}  // namespace purrcast
