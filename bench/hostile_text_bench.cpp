// Every widget drawn from a store whose texts are hostile (line breaks, combining marks, joiners,
// mixed scripts), and the Live Activity from a hostile content state just under the platform's
// 4 KB cap. The figure that matters is `slowest_ms`: the slowest single widget's render
// (timeline, view, layout and drawing); the goal is under 50 ms for any stored text.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "activity/live_activity.h"
#include "host/demo_snapshot.h"
#include "host/widget_lookup.h"
#include "store/suite.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/render.h"

namespace purrcast {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The calling thread's processor time: other work on a shared machine does not count.
double threadMilliseconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// The slowest of several renders, by wall time and by processor time.
class Slowest {
 public:
  template <typename Render>
  void time(const std::string& name, Render&& render) {
    const auto started = std::chrono::steady_clock::now();
    const double startedProcessor = threadMilliseconds();
    render();
    const double processor = threadMilliseconds() - startedProcessor;
    wall_ = std::max(wall_, Milliseconds(std::chrono::steady_clock::now() - started).count());
    if (processor > processor_) {
      processor_ = processor;
      name_ = name;
    }
  }
  void report(benchmark::State& state) const {
    state.counters["slowest_ms"] = wall_;
    state.counters["slowest_cpu_ms"] = processor_;
    state.SetLabel("slowest: " + name_);
  }

 private:
  double wall_ = 0;
  double processor_ = 0;
  std::string name_;
};

// `count` characters drawn from `pool`, reproducibly.
std::string randomText(const std::vector<std::string>& pool, std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::string text;
  for (std::size_t index = 0; index < count; ++index) text += pool[pick(random)];
  return text;
}

const std::vector<std::string> kBreaksSpacesAndAcutes = {"\n", " ", "\u0301"};
const std::vector<std::string> kMixedScripts = {
    "a",      "Z",      " ",      "\n",     "-",      "\t",     "\u0301",     "\u200D",     "\u200B",
    "\u2028", "\u0627", "\u05D0", "\u0915", "\u094D", "\u3042", "\U0001F3FD", "\U0001F408", "\xFF"};

// A temporary groups root holding the demo snapshot, installed for the benchmark's lifetime.
class HostileStore {
 public:
  HostileStore() {
    root_ = std::filesystem::temp_directory_path() / ("purrcast-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    store::setGroupsRoot(root_);
    suite()->setAll(host::demoSnapshot(now()));
  }
  ~HostileStore() {
    store::setGroupsRoot(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  HostileStore(const HostileStore&) = delete;
  HostileStore& operator=(const HostileStore&) = delete;

  std::shared_ptr<store::Suite> suite() const {
    return store::Suite::openCreatingContainer(store::kAppGroupIdentifier);
  }

 private:
  std::filesystem::path root_;
};

void renderWidgets(Slowest* slowest) {
  for (const WidgetConfiguration& configuration : WeatherWidgetBundle::body()) {
    if (!configuration.provider || !configuration.view) continue;
    for (ui::WidgetFamily family : configuration.widgetFamilies()) {
      const auto render = [&] {
        const AnyTimeline timeline =
            host::requestTimeline(*configuration.provider, TimelineContext{family, false});
        ui::RenderRequest request;
        request.family = family;
        request.scale = 2;
        request.now = timeline.entries.front().date;
        request.contentMarginsDisabled = configuration.contentMarginsDisabled.value_or(false);
        benchmark::DoNotOptimize(ui::renderToImage(configuration.view(timeline.entries.front()), request));
      };
      if (slowest == nullptr)
        render();
      else
        slowest->time(configuration.kind + " " + std::string(ui::name(family)), render);
    }
  }
}

void renderEveryWidget(benchmark::State& state, const std::string& text) {
  HostileStore store;
  renderWidgets(nullptr);  // fonts, artwork and photos loaded once, as in a running host
  Slowest slowest;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new start every round, so no measurement comes from the text engine's cache.
    const std::string stored = std::to_string(round++) + text;
    auto suite = store.suite();
    suite->setString("city", stored);
    suite->setString("weather_description", stored);
    suite.reset();
    state.ResumeTiming();
    renderWidgets(&slowest);
  }
  slowest.report(state);
}

// For comparison: the demo's own city.
BENCHMARK_CAPTURE(renderEveryWidget, city_demo, std::string("Dublin, Ireland"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(renderEveryWidget, city_900_breaks_spaces_acutes,
                  randomText(kBreaksSpacesAndAcutes, 900, 1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(renderEveryWidget, city_3000_breaks_spaces_acutes,
                  randomText(kBreaksSpacesAndAcutes, 3000, 2))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(renderEveryWidget, city_10000_mixed, randomText(kMixedScripts, 10'000, 3))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(renderEveryWidget, city_20000_joiners, randomText({"\u200D"}, 20'000, 4))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A content state of 3,944 bytes, within the platform's 4 KB cap, whose texts are line breaks,
// spaces and combining marks.
std::string hostileContentState() {
  nlohmann::json state = {{"temperatureCelsius", 14},
                          {"symbolName", "cloud.rain.fill"},
                          {"isDaylight", true},
                          {"conditionText", randomText(kBreaksSpacesAndAcutes, 400, 5)},
                          {"headline", ""},
                          {"typeLabel", randomText(kBreaksSpacesAndAcutes, 400, 6)},
                          {"isPrecipitating", false},
                          {"eventDate", 800'000'000.0},
                          {"windowStart", 799'999'000.0},
                          {"peakBand", 2},
                          {"minuteBands", {0, 1, 2, 3}}};
  std::string headline;
  while (state.dump().size() + 2 <= 3944) {
    headline += headline.size() % 3 == 0 ? "\u0301" : (headline.size() % 3 == 1 ? " " : "\n");
    state["headline"] = headline;
  }
  return state.dump();
}

void renderLiveActivityWithHostileState(benchmark::State& state) {
  const std::string payload = hostileContentState();
  const auto attributes = std::get<WeatherWidgetAttributes>(decodeAttributes(R"({"cityName": "Dublin"})"));
  Slowest slowest;
  int round = 0;
  for (auto _ : state) {
    auto content = std::get<WeatherWidgetAttributes::ContentState>(decodeContentState(payload));
    content.headline = std::to_string(round++) + content.headline;  // never from the cache
    for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                              ActivityPresentation::compact, ActivityPresentation::minimal}) {
      slowest.time(std::string(name(presentation)), [&] {
        const ActivityCanvas canvas = activityCanvas(presentation);
        ui::RenderRequest request;
        request.family = canvas.family;
        request.size = canvas.size;
        request.scale = 2;
        request.now = 978'307'200.0 + 800'000'000.0 - 600;  // ten minutes before the event, since 1970
        request.contentMarginsDisabled = true;
        benchmark::DoNotOptimize(
            ui::renderToImage(activityPresentationView(attributes, content, presentation), request));
      });
    }
  }
  slowest.report(state);
  state.counters["state_bytes"] = static_cast<double>(payload.size());
}
BENCHMARK(renderLiveActivityWithHostileState)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace purrcast
