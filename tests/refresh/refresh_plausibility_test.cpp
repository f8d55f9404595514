// Answers that parse but cannot be true are refused like a failed fetch: nothing is written, so
// an observation dated far ahead cannot keep the snapshot "fresh" forever and an absurd value
// is never drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "refresh/refresh.h"
#include "tests/precip/temporary_suite.h"
#include "tests/refresh/refresh_test_support.h"
#include "tests/weather/sample_answers.h"
#include "tests/weather/support/local_http_server.h"
#include "weather/open_meteo.h"

namespace purrcast::refresh {
namespace {

// The clock is fixed at this time, so every date below is relative to it and the plausibility
// windows give the same result on every run.
constexpr Date kNow = 1'700'000'200;
constexpr double kHour = 3600;

// A baseline answer that passes every check, so each case's change is the only thing that can make
// it fail. It already holds an hour dated 20 hours back, which is accepted; the "two days back"
// case is refused, so the lower bound for hours lies between 20 and 48 hours back.
weather::Weather plausibleAnswer() {
  weather::Weather answer;
  answer.current = {{12, weather::TemperatureUnit::celsius}, "cloud.fill", true, kNow - 300, 0.7, 0.8};
  answer.minuteForecast =
      std::vector<weather::MinuteWeather>{{kNow, 0.5, 1.2, "rain"}, {kNow + 60, 0.5, 0.8, "rain"}};
  answer.hourlyForecast = {{kNow + kHour, 0.4, "rain"}, {kNow - 20 * kHour, 0.1, "rain"}};
  return answer;
}

// change edits a copy of the baseline answer, and stored says whether the refresh is expected to
// write.
struct PlausibilityCase {
  std::string name;
  std::function<void(weather::Weather&)> change;
  bool stored;
};

// A stale snapshot that any refresh would overwrite.
void writeStaleSnapshot(store::Suite& suite) {
  suite.setReal("weather_date", kNow - 2400);
  suite.setInteger("temperature", 7);
}

// Calls refreshSnapshot directly with no continuation and collects what it reports. The report
// lambda writes through a reference to the local outcome, so waitForRefreshes must run before the
// return for the outcome to be filled in and still alive.
RefreshOutcome refreshFrom(const testing::TemporarySuite& suite,
                           std::shared_ptr<const weather::WeatherService> service) {
  // The options hold only a pointer to the clock, so the clock is static to outlive any refresh
  // still running on another thread.
  static const FixedClock clock(kNow);
  RefreshOptions options;
  options.clock = &clock;
  options.service = std::move(service);
  RefreshOutcome outcome;
  options.report = [&outcome](const RefreshOutcome& reported) { outcome = reported; };
  refreshSnapshot(53.35, -6.26, suite.shared(), nullptr, options);
  waitForRefreshes();
  return outcome;
}

// The cases come in pairs around each bound, and both edges are inclusive: 1 hour ahead passes and
// 2 fail; exactly 3 hours old passes and 4 fail; 70 °C passes and 71 fails.
TEST(RefreshPlausibility, AnswersOutsideTheBoundsWriteNothing) {
  using weather::TemperatureUnit;
  const std::vector<PlausibilityCase> cases = {
      {"a plausible answer", [](weather::Weather&) {}, true},
      {"observation 1e300", [](weather::Weather& w) { w.current.date = 1e300; }, false},
      {"observation 2 hours ahead", [](weather::Weather& w) { w.current.date = kNow + 2 * kHour; }, false},
      {"observation exactly 1 hour ahead", [](weather::Weather& w) { w.current.date = kNow + kHour; }, true},
      {"observation 4 hours old", [](weather::Weather& w) { w.current.date = kNow - 4 * kHour; }, false},
      {"observation exactly 3 hours old", [](weather::Weather& w) { w.current.date = kNow - 3 * kHour; },
       true},
      {"observation at 1970", [](weather::Weather& w) { w.current.date = 0; }, false},
      {"1e308 degrees",
       [](weather::Weather& w) {
         w.current.temperature = {1e308, TemperatureUnit::celsius};
       },
       false},
      {"71 degrees",
       [](weather::Weather& w) {
         w.current.temperature = {71, TemperatureUnit::celsius};
       },
       false},
      {"70 degrees",
       [](weather::Weather& w) {
         w.current.temperature = {70, TemperatureUnit::celsius};
       },
       true},
      {"-101 degrees",
       [](weather::Weather& w) {
         w.current.temperature = {-101, TemperatureUnit::celsius};
       },
       false},
      {"0 kelvin",
       [](weather::Weather& w) {
         // 0 K is −273.15 °C, well below the −101 °C that is already refused.
         w.current.temperature = {0, TemperatureUnit::kelvin};
       },
       false},
      {"140 fahrenheit (60 degrees)",
       [](weather::Weather& w) {
         // 140 °F is (140 − 32) × 5 / 9 = 60 °C, inside the 70 °C limit, so the bound is checked
         // after conversion to Celsius.
         w.current.temperature = {140, TemperatureUnit::fahrenheit};
       },
       true},
      {"humidity 1.5", [](weather::Weather& w) { w.current.humidity = 1.5; }, false},
      {"cloud cover -0.1", [](weather::Weather& w) { w.current.cloudCover = -0.1; }, false},
      {"a minute dated 1e300",
       [](weather::Weather& w) {
         // The baseline always sets minuteForecast, so dereferencing it is valid. The bad minute
         // is appended last, so every minute is checked and not only the first.
         w.minuteForecast->push_back({1e300, 0.5, 1, "rain"});
       },
       false},
      {"a minute's chance 2", [](weather::Weather& w) { w.minuteForecast->front().precipitationChance = 2; },
       false},
      {"a minute's intensity 1e9 mm/h",
       [](weather::Weather& w) { w.minuteForecast->front().precipitationIntensity = 1e9; }, false},
      {"a negative intensity",
       [](weather::Weather& w) { w.minuteForecast->front().precipitationIntensity = -1; }, false},
      {"an hour 17 days ahead",
       [](weather::Weather& w) {
         // 17 × 24 × 3600 = 1,468,800 s past kNow.
         w.hourlyForecast.push_back({kNow + 17 * 24 * kHour, 0, ""});
       },
       false},
      {"an hour two days back",
       [](weather::Weather& w) {
         w.hourlyForecast.push_back({kNow - 48 * kHour, 0, ""});
       },
       false},
      {"an hour's chance -0.5",
       [](weather::Weather& w) { w.hourlyForecast.front().precipitationChance = -0.5; }, false},
  };
  // Each case gets its own fresh store and stale snapshot, so one case's write cannot hide
  // another's.
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    testing::TemporarySuite suite;
    writeStaleSnapshot(*suite);
    const auto before = suite->all();
    auto answer = plausibleAnswer();
    testCase.change(answer);

    const auto outcome = refreshFrom(suite, std::make_shared<testing::CannedWeatherService>(answer));
    EXPECT_EQ(outcome.written.has_value(), testCase.stored);
    // Accepted cases only need a written outcome. Refused ones must fail as malformed, with
    // "implausible" in the message, and leave every stored key unchanged.
    if (testCase.stored) continue;
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, weather::WeatherError::Kind::malformed);
    EXPECT_NE(outcome.failure->message.find("implausible"), std::string::npos) << outcome.failure->message;
    EXPECT_EQ(suite->all(), before);
  }
}

// The two answers that got through before, as the service would send them.
TEST(RefreshPlausibility, AbsurdOpenMeteoAnswersWriteNothing) {
  // The sample body is parsed and its current time replaced with 1e300. The absurd value then goes
  // through the real HTTP fetch and OpenMeteoService parsing, not through a canned Weather.
  auto farFuture = nlohmann::json::parse(testing::openMeteoAnswer(kNow, {10, 20}));
  farFuture["current"]["time"] = 1e300;
  const std::vector<std::string> bodies = {farFuture.dump(),
                                           testing::openMeteoAnswer(kNow, {10, 20}, "°C", 1e308)};
  for (const auto& body : bodies) {
    testing::TemporarySuite suite;
    writeStaleSnapshot(*suite);
    const auto before = suite->all();
    // The handler copies the body and returns it with status 200 for every request.
    testing::LocalHttpServer server([body](const testing::HttpTestRequest&) {
      return testing::HttpTestResponse{200, body};
    });
    const auto outcome = refreshFrom(suite, std::make_shared<weather::OpenMeteoService>(server.baseUrl()));
    // Only the failure kind is checked here, not the message text.
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind, weather::WeatherError::Kind::malformed) << outcome.failure->message;
    EXPECT_EQ(suite->all(), before);
  }
}

}  // namespace
}  // namespace purrcast::refresh
