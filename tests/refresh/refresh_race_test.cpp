#include <gtest/gtest.h>

#include <memory>

#include "precip/rain_reading.h"
#include "refresh/refresh.h"
#include "tests/precip/temporary_suite.h"
#include "tests/refresh/refresh_test_support.h"
#include "tests/weather/sample_answers.h"
#include "tests/weather/support/local_http_server.h"
#include "weather/open_meteo.h"
#include "weather/weatherkit.h"

namespace purrcast::refresh {
namespace {

using store::Suite;

using namespace std::chrono_literals;
using testing::GateRun;
using testing::HttpTestRequest;
using testing::HttpTestResponse;
using testing::LocalHttpServer;

constexpr Date kNow = 1'700'000'200;  // 16 min 40 s past an hour
// 2400 s, that is 40 minutes old. A continuation that still reads this value proves nothing was
// written before it ran.
constexpr Date kStaleObservation = kNow - 2400;

// A stale snapshot with a location, as the main application would have left it.
void writeStaleSnapshot(Suite& suite) {
  suite.setReal("weather_date", kStaleObservation);
  suite.setReal("latitude", 52.52);
  suite.setReal("longitude", 13.41);
  suite.setInteger("temperature", 3);
  suite.setString("symbolName", "cloud.fill");
  suite.setString("city", "Berlin");
  suite.setBoolean("nowcast_available", true);
  suite.setReal("nowcast_generated_epoch", kNow - 600);
}

// neverAnswer makes the local server keep the connection open without replying, so only the
// deadline can end the fetch.
HttpTestResponse hangingResponse() {
  HttpTestResponse response;
  response.neverAnswer = true;
  return response;
}

// The gate at this file's fixed time.
GateRun runGate(RefreshOptions options) {
  static const FixedClock clock(kNow);
  options.clock = &clock;
  return testing::runGate(std::move(options));
}

TEST(RefreshAgainstAServer, GoodAnswerIsWrittenBeforeTheTimelineIsBuilt) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  LocalHttpServer server([](const HttpTestRequest&) {
    return HttpTestResponse{200, testing::openMeteoAnswer(kNow, {0, 29, 10, 30, 80, 90})};
  });
  RefreshOptions options;
  options.service = std::make_shared<weather::OpenMeteoService>(server.baseUrl());

  const auto run = runGate(options);
  ASSERT_TRUE(run.continued);
  EXPECT_EQ(run.continuations, 1);
  EXPECT_DOUBLE_EQ(run.observedWeatherDate, kNow - 300);
  ASSERT_TRUE(run.outcome.written.has_value());
  EXPECT_EQ(run.outcome.written->size(), 15U);  // six current, four outlook, five nowcast-clearing
  EXPECT_EQ(run.outcome.failure, std::nullopt);

  EXPECT_EQ(suite->integer("temperature"), 22);
  EXPECT_EQ(suite->string("weather_symbolName"), "cloud.rain.fill");
  EXPECT_TRUE(suite->boolean("weather_isDaylight"));
  EXPECT_DOUBLE_EQ(suite->real("weather_date"), kNow - 300);
  EXPECT_DOUBLE_EQ(suite->real("current_humidity_percent"), 62.0);
  EXPECT_DOUBLE_EQ(suite->real("current_cloud_cover_percent"), 90.0);
  EXPECT_TRUE(suite->boolean("precip_expected"));
  EXPECT_DOUBLE_EQ(suite->real("precip_chance"), 0.3);  // the 0.29 hour before it does not count
  // kNow is 1000 s past the hour, so kNow − 1000 is the top of that hour. Adding 3 × 3600 gives
  // the hour three hours on, inside the four-hour outlook window.
  EXPECT_DOUBLE_EQ(suite->real("precip_start_epoch"), kNow - 1000 + 3 * 3600);
  EXPECT_EQ(suite->string("precip_type"), "rain");
  // Open-Meteo has no minute nowcast: the stored one is withdrawn, not invented.
  EXPECT_FALSE(suite->boolean("nowcast_available"));
  EXPECT_DOUBLE_EQ(suite->real("nowcast_generated_epoch"), 0.0);
  // Keys the refresh never writes keep the main application's values.
  EXPECT_EQ(suite->string("symbolName"), "cloud.fill");
  EXPECT_EQ(suite->string("city"), "Berlin");
  EXPECT_DOUBLE_EQ(suite->real("latitude"), 52.52);
}

TEST(RefreshAgainstAServer, MinuteForecastBecomesTheStoredNowcast) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{200, testing::weatherKitAnswer(kNow, 12)}; });
  RefreshOptions options;
  // The token callback always returns the same fixed string, so the fetch never depends on real
  // signing.
  options.service = std::make_shared<weather::WeatherKitService>(
      server.baseUrl(), [](std::string&) -> std::optional<std::string> { return "header.payload.signature"; });

  const auto run = runGate(options);
  ASSERT_TRUE(run.continued);
  EXPECT_EQ(suite->integer("temperature"), -4);  // -3.5 rounds away from zero
  EXPECT_TRUE(suite->boolean("nowcast_available"));
  const auto reading = precip::WidgetRainReading::load(suite.get(), kNow);
  ASSERT_TRUE(reading.has_value());
  // Minutes start at the current minute (40 s ago); rain from the 12th: 11 min 20 s ahead.
  EXPECT_EQ(reading->timing, precip::WidgetRainReading::Timing::startsIn(11));
  EXPECT_EQ(reading->typeLabel, "Snow");
  EXPECT_EQ(reading->chancePercent, 60);
  EXPECT_TRUE(reading->buckets.has_value());
}

// The one-hour deadline means the continuation can only arrive within runGate's 30 s bound if a
// 503 makes the gate continue immediately.
TEST(RefreshAgainstAServer, FailingServiceBuildsTheTimelineWithoutWaitingForTheDeadline) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  LocalHttpServer server([](const HttpTestRequest&) { return HttpTestResponse{503, "maintenance"}; });
  RefreshOptions options;
  options.service = std::make_shared<weather::OpenMeteoService>(server.baseUrl());
  options.deadline = std::chrono::hours(1);  // were it awaited, the bounded wait below would fail

  const auto run = runGate(options);
  ASSERT_TRUE(run.continued);
  EXPECT_EQ(run.continuations, 1);
  EXPECT_DOUBLE_EQ(run.observedWeatherDate, kStaleObservation);
  EXPECT_EQ(suite->all(), before);
  EXPECT_EQ(run.outcome.written, std::nullopt);
  ASSERT_TRUE(run.outcome.failure.has_value());
  EXPECT_EQ(run.outcome.failure->kind, weather::WeatherError::Kind::service);
}

TEST(RefreshAgainstAServer, SilentServiceLosesToTheDeadlineAndIsAborted) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  LocalHttpServer server([](const HttpTestRequest&) { return hangingResponse(); });
  RefreshOptions options;
  options.service = std::make_shared<weather::OpenMeteoService>(server.baseUrl());
  options.deadline = 200ms;

  const auto run = runGate(options);
  ASSERT_TRUE(run.continued);
  EXPECT_EQ(run.continuations, 1);
  EXPECT_DOUBLE_EQ(run.observedWeatherDate, kStaleObservation);  // so the next request tries again
  EXPECT_EQ(suite->all(), before);
  ASSERT_TRUE(run.outcome.failure.has_value());
  EXPECT_EQ(run.outcome.failure->kind, weather::WeatherError::Kind::timedOut);
  // Exactly one request: the refresh does not retry within its deadline.
  EXPECT_EQ(server.requests().size(), 1U);
  EXPECT_TRUE(server.waitForAbandonedConnections(1, 10s));  // the transfer really stopped
}

// Each body fails differently: not JSON, JSON missing fields, or cut off after 200 characters.
// Only the unchanged store and the single continuation are checked, not the failure kind.
TEST(RefreshAgainstAServer, MalformedAnswerWritesNothing) {
  const std::vector<std::string> bodies = {
      "<html>Bad gateway</html>",
      R"({"current": {"time": 1700000000, "temperature_2m": 20}})",  // partial
      testing::openMeteoAnswer(kNow, {10}).substr(0, 200),           // truncated
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body);
    testing::TemporarySuite suite;
    writeStaleSnapshot(*suite);
    const auto before = suite->all();
    LocalHttpServer server([body](const HttpTestRequest&) { return HttpTestResponse{200, body}; });
    RefreshOptions options;
    options.service = std::make_shared<weather::OpenMeteoService>(server.baseUrl());
    const auto run = runGate(options);
    ASSERT_TRUE(run.continued);
    EXPECT_EQ(run.continuations, 1);
    EXPECT_EQ(suite->all(), before);
  }
}

// Calls refreshSnapshot directly, without the gate.
TEST(RefreshSnapshot, FetchThatIgnoresCancellationIsAbandonedAndWritesNothing) {
  testing::TemporarySuite suite;
  writeStaleSnapshot(*suite);
  const auto before = suite->all();
  weather::Weather answer;
  answer.current = {{30.0, weather::TemperatureUnit::celsius}, "sun.max.fill", true, kNow, 0.1, 0.0};
  auto service = std::make_shared<testing::StubbornWeatherService>(answer);
  RefreshOptions options;
  options.service = service;
  options.deadline = 50ms;
  options.cancellationGrace = 50ms;

  int continuations = 0;
  refreshSnapshot(52.52, 13.41, suite.shared(), [&] { ++continuations; }, options);
  // Checked right after the call, so refreshSnapshot is expected to have run the continuation
  // before returning once the 50 ms deadline and the 50 ms grace have passed.
  EXPECT_EQ(continuations, 1);
  // The answer is plausible, so if the store stays unchanged after the stubborn fetch finally
  // returns and waitForRefreshes ends, the late answer was discarded.
  service->release();  // the late answer arrives after the timeline was built
  waitForRefreshes();
  EXPECT_EQ(suite->all(), before);
}

}  // namespace
}  // namespace purrcast::refresh
