#pragma once
// Weather service stand-ins for the refresh tests, and the gate run as a provider runs it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "refresh/refresh.h"
#include "store/suite.h"
#include "weather/weather.h"

namespace purrcast::testing {

// Answers every request with one fixed result and counts the requests.
class CannedWeatherService final : public weather::WeatherService {
 public:
  explicit CannedWeatherService(weather::WeatherResult result) : result_(std::move(result)) {}
  weather::WeatherResult weather(double, double, std::stop_token) const override {
    ++calls_;
    return result_;
  }
  std::string name() const override { return "canned"; }
  int calls() const { return calls_; }

 private:
  weather::WeatherResult result_;
  mutable std::atomic<int> calls_{0};
};

// Ignores cancellation: answers only once the test releases it.
class StubbornWeatherService final : public weather::WeatherService {
 public:
  explicit StubbornWeatherService(weather::Weather answer) : answer_(std::move(answer)) {}
  weather::WeatherResult weather(double, double, std::stop_token) const override {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return isReleased_; });
    return answer_;
  }
  std::string name() const override { return "stubborn"; }
  void release() {
    {
      std::lock_guard lock(mutex_);
      isReleased_ = true;
    }
    released_.notify_all();
  }

 private:
  weather::Weather answer_;
  mutable std::mutex mutex_;
  mutable std::condition_variable released_;
  bool isReleased_ = false;
};

// What a provider's continuation saw when the gate ran it.
struct GateRun {
  bool continued = false;
  double observedWeatherDate = 0;  // proves whether it ran after the write-back
  int continuations = 0;
  std::chrono::steady_clock::duration tookUntilContinuation{};
  refresh::RefreshOutcome outcome;
};

// Runs the gate on a stale snapshot as a provider does, waits (boundedly) for its continuation,
// then for every refresh to end.
inline GateRun runGate(refresh::RefreshOptions options,
                       std::chrono::seconds bound = std::chrono::seconds(30)) {
  auto outcome = std::make_shared<refresh::RefreshOutcome>();
  options.report = [outcome](const refresh::RefreshOutcome& reported) { *outcome = reported; };
  auto seen = std::make_shared<std::promise<double>>();
  auto count = std::make_shared<std::atomic<int>>(0);
  const auto started = std::chrono::steady_clock::now();
  const bool refreshing = refresh::refreshIfStale(
      [seen, count] {
        if (++*count == 1) {
          seen->set_value(store::Suite::open(store::kAppGroupIdentifier)->real("weather_date"));
        }
      },
      options);
  EXPECT_TRUE(refreshing);
  auto future = seen->get_future();
  GateRun run;
  run.continued = future.wait_for(bound) == std::future_status::ready;
  if (run.continued) {
    run.tookUntilContinuation = std::chrono::steady_clock::now() - started;
    run.observedWeatherDate = future.get();
  }
  refresh::waitForRefreshes();
  run.continuations = *count;
  run.outcome = *outcome;
  return run;
}

}  // namespace purrcast::testing
