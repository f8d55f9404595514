// The repository's scenarios: valid store documents that cover what real users store, moved to
// the moment they are used, installed into a private container with their photos.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "host/demo_snapshot.h"
#include "host/gallery.h"
#include "host/host_options.h"
#include "host/scenarios.h"
#include "../support/temporary_groups.h"

namespace purrcast::host {
namespace {

// PURRCAST_SOURCE_DIR comes from the build; the scenario documents live under it.
const std::filesystem::path kScenarios = std::filesystem::path(PURRCAST_SOURCE_DIR) / "scenarios";

// Every scenario's values at kScenarioEpoch, keyed by name. If two scenarios share a name, the
// later one replaces the earlier one.
std::map<std::string, std::map<std::string, store::Value>> allScenarios() {
  std::map<std::string, std::map<std::string, store::Value>> values;
  for (const auto& scenario : listScenarios(kScenarios)) values[scenario.name] = scenarioValues(scenario, kScenarioEpoch);
  return values;
}

// Collects the distinct values of type T stored under `key`, skipping scenarios that lack the key
// or hold another kind. The set is sorted, so begin() and rbegin() give the smallest and largest
// value.
template <class T>
std::set<T> valuesOf(const std::map<std::string, std::map<std::string, store::Value>>& scenarios, const std::string& key) {
  std::set<T> found;
  for (const auto& [name, values] : scenarios) {
    auto value = values.find(key);
    if (value != values.end() && std::holds_alternative<T>(value->second)) found.insert(std::get<T>(value->second));
  }
  return found;
}

TEST(Scenarios, EveryDocumentIsAValidStoreDocument) {
  const auto scenarios = listScenarios(kScenarios);
  EXPECT_GE(scenarios.size(), 12u);
  // Each document must parse into store values without throwing.
  for (const auto& scenario : scenarios) EXPECT_NO_THROW(scenarioValues(scenario, kScenarioEpoch)) << scenario.name;
}

TEST(Scenarios, TheDemoIsTheDemoSnapshotAtTheEpoch) {
  // The demo must hold every demo-snapshot key with an equal value. It may hold more keys, such as
  // the photo file name for slot 1 that is checked below.
  const auto demo = selectScenarios("demo", kScenarios).front();
  auto values = scenarioValues(demo, kScenarioEpoch);
  for (const auto& [key, value] : demoSnapshot(kScenarioEpoch)) {
    ASSERT_TRUE(values.contains(key)) << key;
    EXPECT_EQ(values.at(key), value) << key;
  }
  EXPECT_EQ(values.at("customCatWidgetImage_slot1_fileName"), store::Value(std::string("demo-cat-slot1.jpg")));
}

TEST(Scenarios, TogetherTheyCoverWhatRealUsersStore) {
  const auto scenarios = allScenarios();
  const auto temperatures = valuesOf<std::int64_t>(scenarios, "temperature");
  // The lowest stored temperature must reach −40 and the highest must reach 50.
  EXPECT_LE(*temperatures.begin(), -40);
  EXPECT_GE(*temperatures.rbegin(), 50);
  for (double humidity : {0.0, 99.6, 100.0}) {
    EXPECT_TRUE(valuesOf<double>(scenarios, "current_humidity_percent").contains(humidity)) << humidity;
  }
  for (std::int64_t aqi : {0, 49, 50, 153, 500}) EXPECT_TRUE(valuesOf<std::int64_t>(scenarios, "aqi").contains(aqi)) << aqi;
  for (const char* theme : {"default", "pink", "neonGreen", "kawaii", "kawaiiRetro", "retro", "transparent"}) {
    EXPECT_TRUE(valuesOf<std::string>(scenarios, "widget_theme").contains(theme)) << theme;
  }
  for (const char* theme : {"Default Cat", "Acid Cat", "Minimal Cat", "Hot Cat", "Deep Cat"}) {
    EXPECT_TRUE(valuesOf<std::string>(scenarios, "selectedAppTheme").contains(theme)) << theme;
  }
  for (const char* theme : {"rainbow", "sunset", "ocean", "forest", "galaxy", "aurora", "lavender", "coral"}) {
    EXPECT_TRUE(valuesOf<std::string>(scenarios, "superCute_widget_theme").contains(theme)) << theme;
  }
  for (const char* kind : {"rain", "snow", "hail", "mixed"}) {
    EXPECT_TRUE(valuesOf<std::string>(scenarios, "nowcast_type").contains(kind)) << kind;
  }
  // The no-suite scenario must exist and must carry no values at all.
  EXPECT_TRUE(scenarios.contains(std::string(kNoSuiteScenario)));
  EXPECT_TRUE(scenarios.at(std::string(kNoSuiteScenario)).empty());
}

TEST(Scenarios, TimesMoveToTheMomentOfUseAndNothingElseDoes) {
  testing::TemporaryGroups groups;
  const auto file = groups.root() / "moving.json";
  std::ofstream(file) << R"({
    "weather_date": {"kind": "real", "value": 1782043000},
    "sunset": {"kind": "real", "value": 0},
    "nowcast_starts_in_min": {"kind": "integer", "value": 1782043260},
    "latitude": {"kind": "real", "value": 53.3},
    "temperature": {"kind": "integer", "value": 14}
  })";
  // Moving the epoch forward by 1000 shifts the time values by 1000. For example, weather_date
  // 1782043000 becomes 1782044000, and the integer nowcast_starts_in_min 1782043260 becomes
  // 1782044260. A zero sunset, latitude and temperature stay as they are.
  const auto values = scenarioValues({"moving", file}, kScenarioEpoch + 1000);
  EXPECT_EQ(values.at("weather_date"), store::Value(1782044000.0));
  EXPECT_EQ(values.at("sunset"), store::Value(0.0));  // none stays none
  EXPECT_EQ(values.at("nowcast_starts_in_min"), store::Value(std::int64_t{1782044260}));
  EXPECT_EQ(values.at("latitude"), store::Value(53.3));
  EXPECT_EQ(values.at("temperature"), store::Value(std::int64_t{14}));
}

TEST(Scenarios, InstallingWritesThePrivateContainerAndThePhotosItNames) {
  testing::TemporaryGroups groups;
  const auto file = groups.root() / "photo.json";
  std::ofstream(file) << R"({"city": {"kind": "string", "value": "Oslo"},
    "customCatWidgetImage_slot1_fileName": {"kind": "string", "value": "synthetic-300x400.jpg"},
    "customCatWidgetImage_slot2_fileName": {"kind": "string", "value": "synthetic-99999x1.jpg"},
    "customCatWidgetImage_slot3_fileName": {"kind": "string", "value": "../escape.jpg"}})";
  const auto root = groups.root() / "private";
  // The photo names are tried in three ways: one within bounds, one with an extreme size and one
  // that climbs out of the directory.
  installScenario({"photo", file}, kScenarioEpoch, root);
  // The installed store can be opened by its group identifier, and it reads back the city.
  auto suite = store::Suite::open(store::kAppGroupIdentifier);
  ASSERT_TRUE(suite);
  EXPECT_EQ(suite->string("city"), "Oslo");
  const auto photos = root / std::string(store::kAppGroupIdentifier) / "CustomWidgetImages";
  EXPECT_GT(std::filesystem::file_size(photos / "synthetic-300x400.jpg"), 1000u);
  // Neither the oversized photo nor one outside the container is written.
  EXPECT_FALSE(std::filesystem::exists(photos / "synthetic-99999x1.jpg"));  // beyond the size bound
  EXPECT_FALSE(std::filesystem::exists(root / "escape.jpg"));

  // Installing the no-suite scenario into the same root removes the container created just above,
  // and the suite can then no longer be opened.
  installScenario({std::string(kNoSuiteScenario), file}, kScenarioEpoch, root);
  EXPECT_FALSE(std::filesystem::exists(root / std::string(store::kAppGroupIdentifier)));
  EXPECT_FALSE(store::Suite::open(store::kAppGroupIdentifier));
}

// Reads every PNG below `directory`, keyed by its path relative to `directory`, so two galleries
// in different output folders can be compared file by file.
std::map<std::filesystem::path, std::string> filesUnder(const std::filesystem::path& directory) {
  std::map<std::filesystem::path, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.path().extension() != ".png") continue;
    std::ifstream input(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), directory)] = std::string(std::istreambuf_iterator<char>(input), {});
  }
  return files;
}

// The photo widgets choose their quip as they learn their family, on whichever worker lays them
// out: with a seed, the pictures are the same whatever the number of workers.
TEST(Scenarios, ASeededScenarioGalleryIsTheSameWhateverTheWorkers) {
  testing::TemporaryGroups groups;
  HostOptions hostOptions;
  hostOptions.seed = 11;
  std::map<std::filesystem::path, std::string> pictures[2];
  // The same seeded gallery is drawn with one worker and then with three, each into its own
  // folder.
  for (unsigned jobs : {1u, 3u}) {
    GalleryOptions options;
    options.jobs = jobs;
    options.outputDirectory = groups.root() / ("gallery-" + std::to_string(jobs));
    options.scenarios = selectScenarios("accents", kScenarios);
    const GalleryReport report = renderGallery(hostOptions, options);
    EXPECT_EQ(report.failed, 0);
    pictures[jobs == 1 ? 0 : 1] = filesUnder(options.outputDirectory);
  }
  // More than a hundred pictures must be drawn, both runs must give the same number, and every
  // file must match byte for byte.
  ASSERT_GT(pictures[0].size(), 100u);
  ASSERT_EQ(pictures[0].size(), pictures[1].size());
  for (const auto& [file, bytes] : pictures[0]) EXPECT_TRUE(pictures[1][file] == bytes) << file;
}

TEST(Scenarios, AnUnknownNameListsTheChoices) {
  try {
    selectScenarios("atlantis", kScenarios);
    // This is reached only if selectScenarios returned instead of throwing.
    FAIL();
  } catch (const CommandError& error) {
    EXPECT_EQ(error.exitCode(), kUsage);
    // The usage error lists the valid names, starting with "all", followed by the scenario names.
    EXPECT_NE(std::string(error.what()).find("valid: all, "), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("welsh-village"), std::string::npos);
  }
  // "all" selects every scenario in the directory.
  EXPECT_EQ(selectScenarios("all", kScenarios).size(), listScenarios(kScenarios).size());
}

}  // namespace
}  // namespace purrcast::host
