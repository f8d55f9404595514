#include "refresh/refresh.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>

#include "weather/plausibility.h"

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

// The fetch child and the waiting parent meet here. The parent gives up on a fetch only while
// it is not writing: a write, once begun, ends promptly when asked to stop (it only waits for
// the store's lock), so the outcome the parent reports is always what the store holds.
struct FetchMeeting {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  bool writing = false;
  bool abandoned = false;
  RefreshOutcome outcome;
};

std::int64_t roundedCelsius(const weather::Temperature& temperature) {
  const double celsius = std::round(temperature.celsius());  // halves away from zero
  if (!std::isfinite(celsius)) return 0;
  constexpr double limit = 1e9;
  return static_cast<std::int64_t>(std::clamp(celsius, -limit, limit));
}

const Clock& clockOf(const RefreshOptions& options) {
  return options.clock ? *options.clock : currentClock();
}

weather::WeatherResult fetch(const weather::WeatherService* service, double latitude, double longitude,
                             std::stop_token stop) {
  if (service == nullptr) {
    return weather::WeatherError{weather::WeatherError::Kind::unavailable, "no weather service"};
  }
  try {
    return service->weather(latitude, longitude, std::move(stop));
  } catch (const std::exception& problem) {
    return weather::WeatherError{weather::WeatherError::Kind::service, problem.what()};
  }
}

// Starts `task` with the options' starter, or on a detached thread of its own.
void startThread(const RefreshOptions& options, std::function<void()> task) {
  if (options.startThread) {
    options.startThread(std::move(task));
  } else {
    std::thread(std::move(task)).detach();
  }
}

std::string notStarted(const char* what, const std::exception& problem) {
  return std::string("could not start the ") + what + ": " + problem.what();
}

// Reports the outcome, then runs the continuation: exactly once, whatever the report does.
void finish(const RefreshOptions& options, const RefreshOutcome& outcome,
            const std::function<void()>& continuation) {
  if (options.report) {
    try {
      options.report(outcome);
    } catch (...) {
      // A host's bookkeeping must not cost the provider its timeline.
    }
  }
  if (continuation) continuation();
}

// The fetch child: asks the service, checks the answer, writes it back in one transaction
// before `writeBy`, and records what happened in the meeting.
void fetchAndWrite(const std::shared_ptr<const weather::WeatherService>& service, double latitude,
                   double longitude, const std::shared_ptr<store::Suite>& suite, const Clock& clock,
                   std::chrono::steady_clock::time_point writeBy, std::stop_token stop,
                   FetchMeeting& meeting) {
  RefreshOutcome outcome;
  try {
    auto result = fetch(service.get(), latitude, longitude, stop);
    if (auto* error = std::get_if<weather::WeatherError>(&result)) {
      outcome.failure = std::move(*error);
    } else {
      const auto& fetched = std::get<weather::Weather>(result);
      const Date now = clock.now();
      if (auto refusal = weather::implausibility(fetched, now)) {
        outcome.failure = std::move(*refusal);
      } else if (!suite) {
        outcome.storeFailure = "no shared suite to write to";
      } else {
        auto writes = writeBackValues(fetched, now);
        {
          std::lock_guard lock(meeting.mutex);
          if (meeting.abandoned) return;  // too late: the timeline was built without it
          meeting.writing = true;
        }
        const std::map<std::string, store::Value> values(writes.begin(), writes.end());
        switch (suite->setAll(values, {writeBy, stop})) {
          case store::Suite::WriteStatus::written:
            outcome.written = std::move(writes);
            break;
          case store::Suite::WriteStatus::locked:
            outcome.storeFailure = "the shared store stayed locked by another writer until the deadline";
            break;
          case store::Suite::WriteStatus::failed:
            outcome.storeFailure = "the shared store could not be written";
            break;
        }
      }
    }
  } catch (const std::exception& problem) {
    outcome = {};
    outcome.failure = weather::WeatherError{weather::WeatherError::Kind::service, problem.what()};
  }
  std::lock_guard lock(meeting.mutex);
  meeting.outcome = std::move(outcome);
  meeting.writing = false;
  meeting.ended = true;
  meeting.changed.notify_all();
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
      minutes.push_back(
          {minute.date, minute.precipitationChance, minute.precipitationIntensity, minute.precipitationKind});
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
  auto stopFetch = std::make_shared<std::stop_source>();
  const Clock* clock = &clockOf(options);
  const auto writeBy = std::chrono::steady_clock::now() + options.deadline;

  runningRefreshes().started();
  try {
    startThread(options, [=] {
      fetchAndWrite(service, latitude, longitude, suite, *clock, writeBy, stopFetch->get_token(), *meeting);
      runningRefreshes().ended();
    });
  } catch (const std::exception& problem) {
    runningRefreshes().ended();
    std::lock_guard lock(meeting->mutex);
    meeting->outcome.failure =
        weather::WeatherError{weather::WeatherError::Kind::unavailable, notStarted("fetch", problem)};
    meeting->ended = true;
  }

  RefreshOutcome outcome;
  {
    std::unique_lock lock(meeting->mutex);
    const auto fetchEnded = [&] { return meeting->ended; };
    // The deadline child: whichever ends first, the other is cancelled.
    if (!meeting->changed.wait_for(lock, options.deadline, fetchEnded)) {
      stopFetch->request_stop();
      if (!meeting->changed.wait_for(lock, options.cancellationGrace, fetchEnded)) {
        if (meeting->writing) {
          meeting->changed.wait(lock, fetchEnded);  // the stop request ends its wait for the lock
        } else {
          meeting->abandoned = true;  // it still counts as running until it returns; it writes nothing
        }
      }
    }
    outcome = meeting->outcome;
    // A fetch cut short by the deadline ends cancelled, or not at all: the deadline won.
    const bool cancelled = outcome.failure && outcome.failure->kind == weather::WeatherError::Kind::cancelled;
    const bool cutShort = !meeting->ended || cancelled;
    if (cutShort && !outcome.written && !outcome.storeFailure) {
      outcome.failure = weather::WeatherError{weather::WeatherError::Kind::timedOut,
                                              "the weather service did not answer in time"};
    }
  }
  finish(options, outcome, continuation);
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
  // With no service there is nothing to fetch: the outcome is the fetch's own failure, known
  // now, so the builder runs at once rather than after two threads find that out.
  if (!options.service && !weather::currentWeatherService()) {
    RefreshOutcome outcome;
    outcome.failure = weather::WeatherError{weather::WeatherError::Kind::unavailable, "no weather service"};
    finish(options, outcome, continuation);
    return false;
  }
  // Shared so that, should no thread start, the continuation is still here to run at once.
  auto pending = std::make_shared<std::function<void()>>(std::move(continuation));
  runningRefreshes().started();
  try {
    startThread(options, [=] {
      try {
        refreshSnapshot(latitude, longitude, suite, std::move(*pending), options);
      } catch (...) {
        // The continuation ran and threw; it must not take the process down from this thread.
      }
      runningRefreshes().ended();
    });
  } catch (const std::exception& problem) {
    runningRefreshes().ended();
    RefreshOutcome outcome;
    outcome.failure =
        weather::WeatherError{weather::WeatherError::Kind::unavailable, notStarted("refresh", problem)};
    finish(options, outcome, *pending);
    return false;
  }
  return true;
}

void waitForRefreshes() { runningRefreshes().waitUntilIdle(); }

}  // namespace purrcast::refresh
