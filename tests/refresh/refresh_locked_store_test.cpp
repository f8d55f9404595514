// The refresh while another process holds the store's write lock (the main application in a long
// transaction). The write-back is one transaction: either every key is stored or none is, the
// time spent waiting for the lock counts against the deadline, and a refresh that could not
// store anything says so.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "refresh/refresh.h"
#include "tests/precip/temporary_suite.h"
#include "tests/refresh/refresh_test_support.h"
#include "tests/support/write_lock_holder.h"

namespace purrcast::refresh {
namespace {

using namespace std::chrono_literals;

constexpr Date kNow = 1'700'000'200;
constexpr Date kStaleObservation = kNow - 2400;

void writeStaleSnapshot(store::Suite& suite) {
  suite.setReal("weather_date", kStaleObservation);
  suite.setReal("latitude", 53.35);
  suite.setReal("longitude", -6.26);
  suite.setInteger("temperature", 7);
  suite.setString("weather_symbolName", "cloud.fill");
}

weather::Weather warmAnswer() {
  weather::Weather answer;
  answer.current = {{21.5, weather::TemperatureUnit::celsius}, "sun.max.fill", true, kNow - 120, 0.4, 0.1};
  answer.hourlyForecast = {{kNow + 3600, 0.6, "rain"}};
  return answer;
}

// Runs the gate as a provider does; the continuation reads the store while the lock is held.
testing::GateRun refreshWhileLocked(std::chrono::milliseconds deadline) {
  static const FixedClock clock(kNow);
  RefreshOptions options;
  options.clock = &clock;
  options.deadline = deadline;
  options.service = std::make_shared<testing::CannedWeatherService>(warmAnswer());
  return testing::runGate(options, 60s);
}

TEST(RefreshWithTheStoreLocked, LockHeldPastTheDeadlineWritesNothingAndAnswersInTime) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  // Held for longer than the deadline and than the store's own busy timeout (5 s).
  testing::WriteLockHolder holder(suite->path(), 7s);
  ASSERT_TRUE(holder.locked());

  const auto run = refreshWhileLocked(1500ms);
  EXPECT_EQ(run.continuations, 1);
  // Waiting for the lock counts against the deadline; the margin is for a loaded machine, well
  // short of the busy timeout the old one-key-at-a-time writes waited for each key.
  EXPECT_GE(run.tookUntilContinuation, 1500ms);
  EXPECT_LT(run.tookUntilContinuation, 1500ms + 2500ms);
  EXPECT_DOUBLE_EQ(run.observedWeatherDate, kStaleObservation);
  EXPECT_EQ(run.outcome.written, std::nullopt);
  EXPECT_EQ(run.outcome.failure, std::nullopt);
  ASSERT_TRUE(run.outcome.storeFailure.has_value());
  EXPECT_NE(run.outcome.storeFailure->find("locked"), std::string::npos) << *run.outcome.storeFailure;

  // Once the other writer lets go, nothing of the refresh shows up: the next request tries again.
  holder.release();
  EXPECT_EQ(suite->all(), before);
}

TEST(RefreshWithTheStoreLocked, LockReleasedWithinTheDeadlineWritesEveryKey) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  testing::WriteLockHolder holder(suite->path(), 600ms);
  ASSERT_TRUE(holder.locked());

  const auto run = refreshWhileLocked(8s);
  EXPECT_EQ(run.continuations, 1);
  ASSERT_TRUE(run.outcome.written.has_value()) << run.outcome.storeFailure.value_or("");
  EXPECT_DOUBLE_EQ(run.observedWeatherDate, kNow - 120);  // the continuation ran after the write-back
  const auto stored = suite->all();
  for (const auto& [key, value] : *run.outcome.written) EXPECT_EQ(stored.at(key), value) << key;
  EXPECT_EQ(suite->integer("temperature"), 22);
  EXPECT_TRUE(suite->boolean("precip_expected"));
}

}  // namespace
}  // namespace purrcast::refresh
