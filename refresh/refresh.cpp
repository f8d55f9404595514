#include "refresh/refresh.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <stop_token>
#include <thread>

namespace purrcast::refresh {
namespace {

// Counts the refresh threads still running so the process can wait for them.
class RunningRefreshes {
 public:
  void started() {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  void ended() {
    std::lock_guard lock(mutex_);
    if (--count_ == 0) idle_.notify_all();
  }
  void waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int count_ = 0;
};

RunningRefreshes& runningRefreshes() {
  static RunningRefreshes running;
  return running;
}

// The fetch child and the waiting parent meet here. The write-back happens under the lock, so
// the parent never sees a half-written snapshot as "ended", and a fetch the parent abandoned
// writes nothing.
struct FetchMeeting {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  bool abandoned = false;
  RefreshOutcome outcome;
};

std::int64_t roundedCelsius(const weather::Temperature& temperature) {
  const double celsius = std::round(temperature.celsius());  // halves away from zero
  if (!std::isfinite(celsius)) return 0;
  constexpr double limit = 1e9;
  return static_cast<std::int64_t>(std::clamp(celsius, -limit, limit));
}

void applyWrites(const precip::SnapshotWrites& writes, store::Suite& suite) {
  for (const auto& [key, value] : writes) suite.set(key, value);
}

const Clock& clockOf(const RefreshOptions& options) { return options.clock ? *options.clock : currentClock(); }

weather::WeatherResult fetch(const weather::WeatherService* service, double latitude, double longitude,
                             std::stop_token stop) {
  if (service == nullptr) return weather::WeatherError{weather::WeatherError::Kind::unavailable, "no weather service"};
  try {
    return service->weather(latitude, longitude, std::move(stop));
  } catch (const std::exception& problem) {
    return weather::WeatherError{weather::WeatherError::Kind::service, problem.what()};
  }
}

}  // namespace

// GCC 12 reports the moved-from vector alternatives of Value as maybe uninitialised here; they
// are not (a known false positive with std::variant temporaries).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
precip::SnapshotWrites writeBackValues(const weather::Weather& weather, Date now) {
  const auto& current = weather.current;
  precip::SnapshotWrites writes;
  writes.emplace_back("temperature", store::Value{roundedCelsius(current.temperature)});
  writes.emplace_back("weather_symbolName", store::Value{current.symbolName});
  writes.emplace_back("weather_isDaylight", store::Value{current.isDaylight});
  writes.emplace_back("weather_date", store::Value{current.date});
  writes.emplace_back("current_humidity_percent", store::Value{current.humidity * 100.0});
  writes.emplace_back("current_cloud_cover_percent", store::Value{current.cloudCover * 100.0});

  const weather::HourWeather* expected = nullptr;
  for (const auto& hour : weather.hourlyForecast) {
    if (!(hour.date > now && hour.date < now + kPrecipitationLookAheadSeconds)) continue;
    if (hour.precipitationChance >= kExpectedPrecipitationChance) {
      expected = &hour;
      break;
    }
  }
  writes.emplace_back("precip_expected", store::Value{expected != nullptr});
  writes.emplace_back("precip_chance", store::Value{expected ? expected->precipitationChance : 0.0});
  writes.emplace_back("precip_start_epoch", store::Value{expected ? expected->date : 0.0});
  writes.emplace_back("precip_type", store::Value{expected ? expected->precipitationKind : std::string()});

  std::optional<precip::PrecipitationNowcast> nowcast;
  if (weather.minuteForecast) {
    std::vector<precip::NowcastMinute> minutes;
    minutes.reserve(weather.minuteForecast->size());
    for (const auto& minute : *weather.minuteForecast) {
      minutes.push_back({minute.date, minute.precipitationChance, minute.precipitationIntensity, minute.precipitationKind});
    }
    nowcast = precip::PrecipitationNowcast::compute(minutes, now);
  }
  const auto nowcastWrites = nowcast ? nowcast->saveWrites() : precip::PrecipitationNowcast::clearWrites();
  writes.insert(writes.end(), nowcastWrites.begin(), nowcastWrites.end());
  return writes;
}
#pragma GCC diagnostic pop

void refreshSnapshot(double latitude, double longitude, std::shared_ptr<store::Suite> suite,
                     std::function<void()> continuation, RefreshOptions options) {
  auto service = options.service ? options.service : weather::currentWeatherService();
  auto meeting = std::make_shared<FetchMeeting>();
  std::stop_source stopFetch;
  const Clock* clock = &clockOf(options);

  runningRefreshes().started();
  std::thread fetchChild([=, stop = stopFetch.get_token()] {
    auto result = fetch(service.get(), latitude, longitude, stop);
    {
      std::lock_guard lock(meeting->mutex);
      if (!meeting->abandoned) {
        if (const auto* fetched = std::get_if<weather::Weather>(&result); fetched && suite) {
          auto writes = writeBackValues(*fetched, clock->now());
          applyWrites(writes, *suite);
          meeting->outcome.written = std::move(writes);
        } else if (const auto* error = std::get_if<weather::WeatherError>(&result)) {
          meeting->outcome.failure = *error;
        }
      }
      meeting->ended = true;
    }
    meeting->changed.notify_all();
    runningRefreshes().ended();
  });

  bool abandoned = false;
  RefreshOutcome outcome;
  {
    std::unique_lock lock(meeting->mutex);
    const auto fetchEnded = [&] { return meeting->ended; };
    // The deadline child: whichever ends first, the other is cancelled.
    if (!meeting->changed.wait_for(lock, options.deadline, fetchEnded)) {
      stopFetch.request_stop();
      if (!meeting->changed.wait_for(lock, options.cancellationGrace, fetchEnded)) {
        meeting->abandoned = true;
        abandoned = true;
      }
    }
    outcome = meeting->outcome;
    // A fetch cut short by the deadline ends cancelled, or not at all: the deadline won.
    if (!outcome.written && (!outcome.failure || outcome.failure->kind == weather::WeatherError::Kind::cancelled)) {
      outcome.failure = weather::WeatherError{weather::WeatherError::Kind::timedOut,
                                              "the weather service did not answer in time"};
    }
  }
  if (abandoned) {
    fetchChild.detach();  // it still counts as running until it returns; it writes nothing
  } else {
    fetchChild.join();
  }
  if (options.report) options.report(outcome);
  if (continuation) continuation();
}

bool refreshIfStale(std::function<void()> continuation, RefreshOptions options) {
  std::shared_ptr<store::Suite> suite = store::Suite::open(store::kAppGroupIdentifier);
  if (!suite) {
    if (continuation) continuation();
    return false;
  }
  const double observed = suite->real("weather_date");
  const double age = clockOf(options).now() - observed;
  const double latitude = suite->real("latitude");
  const double longitude = suite->real("longitude");
  if (!(age > kStalenessThresholdSeconds && latitude != 0 && longitude != 0)) {
    if (continuation) continuation();
    return false;
  }
  runningRefreshes().started();
  std::thread task([=, suite = std::move(suite), continuation = std::move(continuation)]() mutable {
    try {
      refreshSnapshot(latitude, longitude, std::move(suite), std::move(continuation), std::move(options));
    } catch (...) {
      // A continuation that throws must not take the process down from a background thread.
    }
    runningRefreshes().ended();
  });
  task.detach();
  return true;
}

void waitForRefreshes() { runningRefreshes().waitUntilIdle(); }

}  // namespace purrcast::refresh
