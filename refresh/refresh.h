#pragma once
// The stale-snapshot refresh. Before a provider builds its timeline it hands the builder to
// refreshIfStale: with a fresh snapshot (or no stored location) the builder runs at once;
// otherwise a background task fetches the weather, racing the fetch against a deadline, writes
// what it got back into the shared suite, and only then runs the builder. The builder (the
// continuation) runs exactly once on every path.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "precip/nowcast.h"
#include "store/suite.h"
#include "timeline/clock.h"
#include "weather/weather.h"

namespace purrcast::refresh {

// Only an age above this many seconds counts as stale.
inline constexpr double kStalenessThresholdSeconds = 1500;
inline constexpr std::chrono::nanoseconds kFetchDeadline{8'000'000'000};
// The hourly look-ahead for the "precip_" keys and the chance that counts as expected.
inline constexpr double kPrecipitationLookAheadSeconds = 14'400;
inline constexpr double kExpectedPrecipitationChance = 0.3;

// What one refresh did, for hosts that want to say so (the providers ignore it). Exactly one of
// the three is set: the write-back is one transaction, so a refresh writes everything or nothing.
struct RefreshOutcome {
  std::optional<precip::SnapshotWrites> written;  // the writes, in order, when they were stored
  std::optional<weather::WeatherError> failure;   // the fetch failed, lost to the deadline or was refused
  std::optional<std::string> storeFailure;        // the fetch won but the store could not be written
};

struct RefreshOptions {
  // The service to ask; null means the process-wide weather::currentWeatherService().
  std::shared_ptr<const weather::WeatherService> service;
  std::chrono::nanoseconds deadline = kFetchDeadline;
  // How long a cancelled fetch may take to stop before the continuation runs without it (a
  // fetch that ends later writes nothing). Our services stop within milliseconds.
  std::chrono::nanoseconds cancellationGrace = std::chrono::seconds(5);
  // The clock for ages and the write-back; null means purrcast::currentClock().
  const Clock* clock = nullptr;
  // Told what happened just before the continuation runs, on the same thread.
  std::function<void(const RefreshOutcome&)> report;
  // Runs a task on a thread of its own; null means a new detached std::thread. A starter that
  // throws (no thread can be made) fails the refresh: nothing is written and the continuation
  // runs at once.
  std::function<void(std::function<void()>)> startThread;
};

// The staleness gate. Opens the shared suite; runs `continuation` at once (on this thread) when
// the suite does not open, the snapshot is fresh or no location is stored, or when there is no
// weather service to ask (reported as the fetch's "no weather service" failure). Otherwise starts the
// refresh on a background thread and returns at once; the continuation then runs on that thread
// (or at once, when no thread can be started). Returns true when a refresh was started. The
// continuation runs exactly once; if it throws on the background thread, that is swallowed.
bool refreshIfStale(std::function<void()> continuation, RefreshOptions options = {});

// Races the fetch and the write-back against the deadline (time spent waiting for another
// writer's lock counts against it), then runs the continuation on the calling thread
// (refreshIfStale calls it on its background thread). The fetched values are written in one
// transaction or not at all; an answer outside the bounds of weather/plausibility.h is refused.
// Ends within the deadline plus the cancellation grace; never fails.
void refreshSnapshot(double latitude, double longitude, std::shared_ptr<store::Suite> suite,
                     std::function<void()> continuation, RefreshOptions options = {});

// The writes that store fetched weather, in order: temperature, symbol, day flag, observation
// time, humidity, cloud cover, the four "precip_" keys, then the nowcast saved or cleared.
precip::SnapshotWrites writeBackValues(const weather::Weather& weather, Date now);

// Blocks until every refresh started in this process (including any abandoned fetch) has
// ended. The host calls it before exiting; tests call it before removing their suite.
void waitForRefreshes();

}  // namespace purrcast::refresh
