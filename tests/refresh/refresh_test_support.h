#pragma once
// Weather service stand-ins for the refresh tests.
#include <atomic>
#include <condition_variable>
#include <mutex>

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

}  // namespace purrcast::testing
