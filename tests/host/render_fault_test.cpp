// Every widget drawn from a store that another process may have left in any state: empty, every
// key of the wrong kind, or values at the edges of their kinds. Each must still give an image.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "host/demo_snapshot.h"
#include "host/widget_lookup.h"
#include "store/suite.h"
#include "tests/support/temporary_groups.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/render.h"
#include "toolkit/view.h"

namespace purrcast {
namespace {

constexpr Date kNow = 1'760'000'000;

// A value of another kind than the one given.
store::Value ofAnotherKind(const store::Value& value) {
  struct Swap {
    store::Value operator()(const std::string&) const { return std::int64_t{7}; }
    store::Value operator()(std::int64_t) const { return std::string("not a number"); }
    store::Value operator()(double) const { return std::vector<std::string>{"a", "b"}; }
    store::Value operator()(bool) const { return 0.5; }
    store::Value operator()(const std::vector<std::int64_t>&) const { return true; }
    store::Value operator()(const std::vector<std::string>&) const { return std::vector<std::int64_t>{1, 2}; }
  };
  return std::visit(Swap{}, value);
}

struct StoreState {
  std::string name;
  std::map<std::string, store::Value> values;
};

std::vector<StoreState> hostileStates() {
  const auto demo = host::demoSnapshot(kNow);
  std::vector<StoreState> states{{"empty", {}}};
  StoreState wrongKinds{"every key of the wrong kind", {}};
  for (const auto& [key, value] : demo) wrongKinds.values[key] = ofAnotherKind(value);
  states.push_back(wrongKinds);

  auto edited = [&demo](std::string name, std::map<std::string, store::Value> changes) {
    StoreState state{std::move(name), demo};
    for (auto& [key, value] : changes) state.values[key] = value;
    return state;
  };
  // Ten thousand characters in one word, and thousands of combining marks on one letter.
  std::string longCity;
  for (int index = 0; index < 1000; ++index) longCity += "Llanfairpw";
  std::string marks = "a";
  for (int index = 0; index < 3000; ++index) marks += "\u0301\u0308";
  states.push_back(edited("hottest", {{"temperature", std::numeric_limits<std::int64_t>::max()},
                                      {"current_humidity_percent", 1e9}, {"city", longCity}}));
  states.push_back(edited("coldest", {{"temperature", std::numeric_limits<std::int64_t>::min()},
                                      {"current_humidity_percent", -50.0},
                                      {"city", marks + " \u0627\u0644\u0642\u0627\u0647\u0631\u0629 \u05D9\u05E8\u05D5\u05E9\u05DC\u05D9\u05DD"}}));
  // Texts that Pango used to lay out in time growing with the square of their length: line
  // breaks, spaces and combining marks, and a long run of joiners.
  std::string breaksAndMarks;
  for (int index = 0; index < 900; ++index) breaksAndMarks += index % 3 == 0 ? "\n" : (index % 3 == 1 ? " " : "\u0301");
  std::string joiners;
  for (int index = 0; index < 20'000; ++index) joiners += "\u200D";
  states.push_back(edited("line breaks and marks", {{"city", breaksAndMarks}, {"weather_description", breaksAndMarks}}));
  states.push_back(edited("joiners", {{"city", joiners}, {"weather_description", joiners}}));
  return states;
}

TEST(RenderUnderFaults, EveryWidgetDrawsFromAnyStore) {
  for (const StoreState& state : hostileStates()) {
    testing::TemporaryGroups groups;
    auto suite = groups.suite();
    ASSERT_TRUE(suite);
    if (!state.values.empty()) {
      ASSERT_TRUE(suite->setAll(state.values));
    }
    for (const WidgetConfiguration& configuration : WeatherWidgetBundle::body()) {
      if (!configuration.provider || !configuration.view) continue;
      for (WidgetFamily family : configuration.widgetFamilies()) {
        SCOPED_TRACE(state.name + " / " + configuration.kind);
        const AnyTimeline timeline = host::requestTimeline(*configuration.provider, TimelineContext{family, false});
        ASSERT_FALSE(timeline.entries.empty());
        ui::RenderRequest request;
        request.family = family;
        request.scale = 1;
        request.now = timeline.entries.front().date;
        request.contentMarginsDisabled = configuration.contentMarginsDisabled.value_or(false);
        const ui::RenderedImage image = ui::renderToImage(configuration.view(timeline.entries.front()), request);
        EXPECT_GT(image.bitmap.width, 0);
        EXPECT_GT(image.bitmap.height, 0);
      }
    }
  }
  // Without a weather service nothing is fetched, so the network stack was never loaded (it
  // would add megabytes to every render process).
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_EQ(mapped.find("libcurl"), std::string::npos);
}

}  // namespace
}  // namespace purrcast
