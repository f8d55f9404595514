/*
 * Tests the gate that decides whether the stored snapshot needs a refresh. A refresh starts only
 * when the stored weather_date is more than 1500 s old or missing and both coordinates are
 * nonzero. The continuation runs exactly once: at once on the calling thread when no refresh
 * starts, otherwise after the background work. Thread creation is injected through startThread to
 * test failures, report receives the outcome, and waitForRefreshes blocks until outstanding
 * refreshes end. A TemporarySuite gives each test an empty store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "refresh/refresh.h"
#include "tests/precip/temporary_suite.h"
#include "tests/refresh/refresh_test_support.h"

namespace purrcast::refresh {
namespace {

constexpr Date kNow = 1'700'000'200;

weather::Weather freshWeather() {
  weather::Weather weather;
  // Observed 60 s before kNow, so a written snapshot has weather_date equal to kNow - 60, which
  // marks that the refresh wrote. The 18 °C reading is later checked as the integer temperature.
  weather.current = {{18.0, weather::TemperatureUnit::celsius}, "sun.max.fill", true, kNow - 60, 0.4, 0.1};
  return weather;
}

// Snapshot age in seconds before kNow, the stored location, and whether the gate should start a
// refresh.
struct GateCase {
  std::string name;
  std::optional<double> age;  // none: no "weather_date" stored
  double latitude;
  double longitude;
  bool refreshes;
};

TEST(RefreshIfStale, RefreshesOnlyStaleSnapshotsWithALocation) {
  // The boundary is strict: an age of 1500 s is still fresh and 1501 s is stale. A zero in either
  // coordinate means no location. A negative age, meaning an observation in the future, counts as
  // fresh.
  const std::vector<GateCase> cases = {
      {"age exactly 1500 s is fresh", 1500, 52.5, 13.4, false},
      {"age 1501 s is stale", 1501, 52.5, 13.4, true},
      {"40 minutes old", 2400, 52.5, 13.4, true},
      {"no observation time is stale", std::nullopt, 52.5, 13.4, true},
      {"latitude 0 never refreshes", 86'400, 0, 13.4, false},
      {"longitude 0 never refreshes", 86'400, 52.5, 0, false},
      {"negative coordinates are a location", 2400, -33.9, -70.6, true},
      {"an observation in the future is fresh", -600, 52.5, 13.4, false},
  };
  const FixedClock clock(kNow);
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    testing::TemporarySuite suite;
    if (testCase.age) suite->setReal("weather_date", kNow - *testCase.age);
    suite->setReal("latitude", testCase.latitude);
    suite->setReal("longitude", testCase.longitude);
    auto service = std::make_shared<testing::CannedWeatherService>(freshWeather());

    std::atomic<int> continuations{0};
    RefreshOptions options;
    options.service = service;
    options.clock = &clock;
    const bool started = refreshIfStale([&] { ++continuations; }, options);
    EXPECT_EQ(started, testCase.refreshes);
    if (!started) {
      // A false return means the continuation already ran before refreshIfStale returned.
      EXPECT_EQ(continuations, 1);  // ran at once, on this thread
    }
    waitForRefreshes();
    EXPECT_EQ(continuations, 1);
    EXPECT_EQ(service->calls(), testCase.refreshes ? 1 : 0);
    // weather_date takes the canned observation time only when a refresh ran and wrote.
    EXPECT_EQ(suite->real("weather_date") == kNow - 60, testCase.refreshes);
  }
}

TEST(RefreshIfStale, WithoutASuiteTheContinuationRunsAtOnce) {
  // No suite can open under a root that does not exist, so the gate has nothing to read. The root
  // is reset at the end so later tests see the default again.
  store::setGroupsRoot(std::filesystem::path("/nonexistent/purrcast-groups"));
  auto service = std::make_shared<testing::CannedWeatherService>(freshWeather());
  int continuations = 0;
  RefreshOptions options;
  options.service = service;
  EXPECT_FALSE(refreshIfStale([&] { ++continuations; }, options));
  EXPECT_EQ(continuations, 1);
  EXPECT_EQ(service->calls(), 0);
  store::setGroupsRoot(std::nullopt);
}

TEST(RefreshIfStale, UsesTheProcessServiceByDefault) {
  const FixedClock clock(kNow);
  testing::TemporarySuite suite;
  // Nonzero coordinates and no weather_date, so the gate refreshes.
  suite->setReal("latitude", 1);
  suite->setReal("longitude", 2);
  auto service = std::make_shared<testing::CannedWeatherService>(freshWeather());
  // options.service is left unset, so the gate must use this process-wide service. It is cleared
  // after the wait so no later test inherits it.
  weather::setCurrentWeatherService(service);
  RefreshOptions options;
  options.clock = &clock;
  std::atomic<int> continuations{0};
  EXPECT_TRUE(refreshIfStale([&] { ++continuations; }, options));
  waitForRefreshes();
  weather::setCurrentWeatherService(nullptr);
  EXPECT_EQ(service->calls(), 1);
  EXPECT_EQ(continuations, 1);
  EXPECT_EQ(suite->integer("temperature"), 18);
}

// A stale snapshot with a location: the gate refreshes it.
void writeStaleSnapshot(store::Suite& suite) {
  // 2400 s exceeds the 1500 s freshness limit, and the coordinates are nonzero, so the gate always
  // refreshes this snapshot.
  suite.setReal("weather_date", kNow - 2400);
  suite.setReal("latitude", 52.5);
  suite.setReal("longitude", 13.4);
}

// Options for a gate at kNow whose service answers freshWeather().
RefreshOptions cannedOptions(std::shared_ptr<testing::CannedWeatherService> service =
                                 std::make_shared<testing::CannedWeatherService>(freshWeather())) {
  // Static, so the pointer stays valid after this function returns and while background refreshes
  // read it.
  static const FixedClock clock(kNow);
  RefreshOptions options;
  options.clock = &clock;
  options.service = std::move(service);
  return options;
}

// waitForRefreshes, failing instead of hanging the test run.
bool refreshesEndWithin(std::chrono::seconds bound) {
  // The promise is shared with a detached thread, so a waitForRefreshes that never returns makes
  // the wait time out instead of blocking the test. The thread keeps the promise alive even after
  // the test ends.
  auto ended = std::make_shared<std::promise<void>>();
  auto future = ended->get_future();
  std::thread([ended] {
    waitForRefreshes();
    ended->set_value();
  }).detach();
  return future.wait_for(bound) == std::future_status::ready;
}

[[noreturn]] void noThread(const std::function<void()>&) {
  // Throws the same error std::thread raises when no thread can be created.
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "pthread_create");
}

TEST(RefreshIfStale, WithoutAThreadTheTimelineIsBuiltAtOnceFromTheStore) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  RefreshOptions options = cannedOptions();
  options.startThread = noThread;
  RefreshOutcome outcome;
  options.report = [&outcome](const RefreshOutcome& reported) { outcome = reported; };
  int continuations = 0;

  // When the gate's own thread cannot start, the refresh is abandoned: the continuation runs at
  // once and the call returns false.
  EXPECT_FALSE(refreshIfStale([&] { ++continuations; }, options));
  EXPECT_EQ(continuations, 1);  // at once, on this thread
  // No refresh may stay pending after the failed start, or waitForRefreshes would block forever.
  EXPECT_TRUE(refreshesEndWithin(std::chrono::seconds(10))) << "the host would wait forever at exit";
  ASSERT_TRUE(outcome.failure.has_value());
  EXPECT_NE(outcome.failure->message.find("could not start the refresh"), std::string::npos);
  EXPECT_EQ(suite->all(), before);
}

TEST(RefreshIfStale, WithoutAThreadForTheFetchNothingIsWrittenAndTheTimelineIsBuilt) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  auto service = std::make_shared<testing::CannedWeatherService>(freshWeather());
  RefreshOptions options = cannedOptions(service);
  auto started = std::make_shared<std::atomic<int>>(0);
  options.startThread = [started](std::function<void()> task) {
    // Counts calls: the first one, the gate's task, gets a real thread, and every later one, the
    // fetch, throws.
    if (++*started > 1) noThread(task);  // the gate's task starts; its fetch child does not
    std::thread(std::move(task)).detach();
  };
  auto continued = std::make_shared<std::promise<void>>();

  EXPECT_TRUE(refreshIfStale([continued] { continued->set_value(); }, options));
  // The continuation still runs, from the gate's background task, even though the fetch never
  // started; the service is never called.
  EXPECT_EQ(continued->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(refreshesEndWithin(std::chrono::seconds(10)));
  EXPECT_EQ(service->calls(), 0);
  EXPECT_EQ(suite->all(), before);
}

TEST(RefreshIfStale, ABuilderThatThrowsOnTheBackgroundThreadRunsOnce) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  RefreshOptions options = cannedOptions();
  // A host whose bookkeeping throws too: the builder still runs.
  options.report = [](const RefreshOutcome&) { throw std::runtime_error("report failed"); };
  auto continuations = std::make_shared<std::atomic<int>>(0);

  // The builder increments its counter and then throws. It must still run only once, and the
  // exception must not stop the refresh from writing.
  EXPECT_TRUE(refreshIfStale(
      [continuations] {
        ++*continuations;
        throw std::runtime_error("builder failed");
      },
      options));
  EXPECT_TRUE(refreshesEndWithin(std::chrono::seconds(10)));
  EXPECT_EQ(*continuations, 1);
  EXPECT_EQ(suite->integer("temperature"), 18);  // the refresh itself completed
}

// No service configured (a host run offline): nothing can be fetched, so no thread is started;
// the builder runs before the gate returns, and the host hears the fetch's own failure.
TEST(RefreshIfStale, WithoutAServiceTheBuilderRunsAtOnceAndNothingIsWritten) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  weather::setCurrentWeatherService(nullptr);
  RefreshOptions options;
  // Borrows the static clock from cannedOptions; the service stays unset, and the process-wide one
  // was cleared just above.
  options.clock = cannedOptions().clock;
  int threads = 0;
  options.startThread = [&threads](std::function<void()> task) {
    ++threads;
    std::thread(std::move(task)).detach();
  };
  std::optional<RefreshOutcome> outcome;
  options.report = [&outcome](const RefreshOutcome& reported) { outcome = reported; };
  int continuations = 0;
  // The gate reports false because no thread was started, not because the snapshot is fresh.
  EXPECT_FALSE(refreshIfStale([&] { ++continuations; }, options));
  EXPECT_EQ(continuations, 1);
  EXPECT_EQ(threads, 0);
  ASSERT_TRUE(outcome && outcome->failure);
  // The failure kind is unavailable, and written is empty.
  EXPECT_EQ(outcome->failure->kind, weather::WeatherError::Kind::unavailable);
  EXPECT_FALSE(outcome->written);
  EXPECT_EQ(suite->all(), before);
}

TEST(RefreshSnapshot, NoServiceWritesNothingAndContinues) {
  testing::TemporarySuite suite;
  // A weather_date of 5 s after the epoch is far in the past, so only the missing service stops a
  // write.
  suite->setReal("weather_date", 5);
  const auto before = suite->all();
  int continuations = 0;
  // Default options and no process-wide service (the previous test cleared it), so the fetch
  // cannot run. The continuation still runs once.
  refreshSnapshot(1, 2, suite.shared(), [&] { ++continuations; });
  EXPECT_EQ(continuations, 1);
  EXPECT_EQ(suite->all(), before);
}

}  // namespace
}  // namespace purrcast::refresh
