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

// What one refresh did, for hosts that want to say so (the providers ignore it).
struct RefreshOutcome {
  std::optional<precip::SnapshotWrites> written;  // the writes, in order, when the fetch won
  std::optional<weather::WeatherError> failure;   // why nothing was written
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
};

// The staleness gate. Opens the shared suite; runs `continuation` at once (on this thread) when
// the suite does not open, the snapshot is fresh or no location is stored. Otherwise starts the
// refresh on a background thread and returns at once; the continuation then runs on that thread.
// Returns true when a refresh was started.
bool refreshIfStale(std::function<void()> continuation, RefreshOptions options = {});

// Races the fetch against the deadline, writes back on success, then runs the continuation, all
// on the calling thread (refreshIfStale calls it on its background thread). Never fails.
void refreshSnapshot(double latitude, double longitude, std::shared_ptr<store::Suite> suite,
                     std::function<void()> continuation, RefreshOptions options = {});

// The writes that store fetched weather, in order: temperature, symbol, day flag, observation
// time, humidity, cloud cover, the four "precip_" keys, then the nowcast saved or cleared.
precip::SnapshotWrites writeBackValues(const weather::Weather& weather, Date now);

// Blocks until every refresh started in this process (including any abandoned fetch) has
// ended. The host calls it before exiting; tests call it before removing their suite.
void waitForRefreshes();

}  // namespace purrcast::refresh
