// The staleness gate as the quadrant and sun-times providers run it: a snapshot older than 1,500
// seconds with a stored location is refreshed from the weather service before the timeline is
// built; otherwise the timeline comes straight from the store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "quadrant_test_support.h"
#include "refresh/refresh.h"
#include "tests/support/temporary_groups.h"
#include "weather/weather.h"
#include "widgets/home/quadrant_provider.h"
#include "widgets/home/solar_provider.h"

namespace purrcast {
namespace {

using quadrant_testing::FixedWorld;
using quadrant_testing::kNow;
using testing::TemporaryGroups;

// Answers every request with a humid, overcast night and counts the requests.
class CountingWeatherService final : public weather::WeatherService {
 public:
  weather::WeatherResult weather(double, double, std::stop_token) const override {
    ++requests;
    weather::Weather answer;
    answer.current.temperature = {9, weather::TemperatureUnit::celsius};
    answer.current.symbolName = "cloud.fill";
    answer.current.isDaylight = false;
    answer.current.date = kNow;
    answer.current.humidity = 0.91;
    answer.current.cloudCover = 0.97;
    return answer;
  }
  std::string name() const override { return "counting"; }
  mutable std::atomic<int> requests{0};
};

// The completion may come from the refresh thread. The bound only stops a broken gate from
// hanging the run; the stand-in answers at once.
template <class Entry>
Timeline<Entry> awaitTimeline(std::promise<Timeline<Entry>>& answer) {
  auto future = answer.get_future();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the timeline completion never ran";
    return {};
  }
  return future.get();
}

struct GateCase {
  std::string name;
  std::optional<double> age;  // none: "weather_date" never written
  double latitude;
  double longitude;
  bool refreshes;
};

class QuadrantGate : public ::testing::TestWithParam<GateCase> {
 protected:
  void SetUp() override {
    service_ = std::make_shared<CountingWeatherService>();
    weather::setCurrentWeatherService(service_);
    auto suite = groups_.suite();
    ASSERT_TRUE(suite);
    const GateCase& test = GetParam();
    if (test.age) suite->setReal("weather_date", kNow - *test.age);
    suite->setReal("latitude", test.latitude);
    suite->setReal("longitude", test.longitude);
    suite->setReal("current_humidity_percent", 40.0);
    suite->setReal("current_cloud_cover_percent", 10.0);
    suite->setString("weather_symbolName", "sun.max.fill");
    suite->setString("city", "Dublin");
    suite->setReal("sunrise_ts", kNow - 3600);
    suite->setReal("sunset_ts", kNow + 3600);
  }
  void TearDown() override {
    refresh::waitForRefreshes();
    weather::setCurrentWeatherService(nullptr);
  }

  FixedWorld world_;
  TemporaryGroups groups_;
  std::shared_ptr<CountingWeatherService> service_;
};

TEST_P(QuadrantGate, QuadrantTimelineIsBuiltFromTheRefreshedStoreOnlyWhenStale) {
  const GateCase& test = GetParam();
  std::promise<Timeline<BasicWeatherEntry>> answer;
  QuadrantDetailProvider{}.getTimeline({}, [&answer](Timeline<BasicWeatherEntry> timeline) {
    answer.set_value(std::move(timeline));
  });
  Timeline<BasicWeatherEntry> timeline = awaitTimeline(answer);
  refresh::waitForRefreshes();

  EXPECT_EQ(service_->requests.load(), test.refreshes ? 1 : 0);
  ASSERT_EQ(timeline.entries.size(), 2u);
  EXPECT_EQ(timeline.entries[0].humidity, test.refreshes ? 91.0 : 40.0);
  EXPECT_EQ(timeline.entries[1].cloudCover, test.refreshes ? 97.0 : 10.0);
  EXPECT_EQ(timeline.entries[0].symbolName, test.refreshes ? "cloud.fill" : "sun.max.fill");
}

TEST_P(QuadrantGate, SolarTimelinePassesTheSameGate) {
  const GateCase& test = GetParam();
  std::promise<Timeline<SolarEntry>> answer;
  SolarProvider{}.getTimeline({}, [&answer](Timeline<SolarEntry> timeline) { answer.set_value(std::move(timeline)); });
  Timeline<SolarEntry> timeline = awaitTimeline(answer);
  refresh::waitForRefreshes();

  EXPECT_EQ(service_->requests.load(), test.refreshes ? 1 : 0);
  ASSERT_EQ(timeline.entries.size(), 1u);
  // The refresh never writes the sun times or the city; the day flag is the fetched one.
  EXPECT_EQ(timeline.entries[0].city, "Dublin");
  EXPECT_EQ(timeline.entries[0].sunrise, kNow - 3600);
  EXPECT_EQ(timeline.entries[0].isDaylight, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuadrantGate,
                         ::testing::Values(GateCase{"Age1499IsFresh", 1499, 53.35, -6.26, false},
                                           GateCase{"Age1500IsFresh", 1500, 53.35, -6.26, false},
                                           GateCase{"Age1501IsStale", 1501, 53.35, -6.26, true},
                                           GateCase{"Age1501WithZeroLatitude", 1501, 0, -6.26, false},
                                           GateCase{"Age1501WithZeroLongitude", 1501, 53.35, 0, false},
                                           GateCase{"NeverObservedIsStale", std::nullopt, 53.35, -6.26, true}),
                         [](const ::testing::TestParamInfo<GateCase>& testCase) { return testCase.param.name; });

TEST(QuadrantGateWithoutSuite, TimelineIsBuiltAtOnce) {
  FixedWorld world;
  TemporaryGroups groups;  // no container: the suite does not open
  auto service = std::make_shared<CountingWeatherService>();
  weather::setCurrentWeatherService(service);
  std::optional<Timeline<BasicWeatherEntry>> timeline;
  QuadrantDetailProvider{}.getTimeline({}, [&timeline](Timeline<BasicWeatherEntry> built) { timeline = std::move(built); });
  refresh::waitForRefreshes();
  weather::setCurrentWeatherService(nullptr);
  ASSERT_TRUE(timeline.has_value());  // ran on this thread, before getTimeline returned
  EXPECT_EQ(service->requests.load(), 0);
  EXPECT_FALSE(timeline->entries[0].humidity.has_value());
}

}  // namespace
}  // namespace purrcast
