#pragma once
// Scenarios: named store documents in the repository's scenarios/ folder (one NAME.json each, in
// the `store import` format) standing for what real users store. A document's times are written
// as if it were kScenarioEpoch; loading moves every time key by one amount to the moment of use,
// so a scenario reads the same whenever it is run. The gallery, the audit and the preview load
// them into private copies of the group's container, never into the user's store.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/suite.h"
#include "timeline/clock.h"

namespace purrcast::host {

inline constexpr Date kScenarioEpoch = 1782043200;  // 2026-06-21T12:00:00Z
// The scenario whose group has no container at all: every provider draws its no-suite values.
inline constexpr std::string_view kNoSuiteScenario = "no-suite";

struct Scenario {
  std::string name;
  std::filesystem::path file;
};

// $PURRCAST_SCENARIOS, else the scenarios/ folder of the source tree the host was built from,
// else ./scenarios.
std::filesystem::path scenariosDirectory();
// Every NAME.json in the folder, by name; names are letters, digits, '-' and '_'.
std::vector<Scenario> listScenarios(const std::filesystem::path& directory);
// "all" or one name; an unknown name is a usage error naming the choices.
std::vector<Scenario> selectScenarios(std::string_view which, const std::filesystem::path& directory);

// The document's values with its times moved from the epoch to `now`. A document that is not a
// valid typed store document is a usage error naming the file.
std::map<std::string, store::Value> scenarioValues(const Scenario& scenario, Date now);

// Writes the scenario as the group's container under `groupsRoot`, replacing what was there,
// with the photos it names: the demo photos, and "synthetic-WIDTHxHEIGHT.jpg" (or .png) drawn at
// that size (copied from `drawnPhotos` when drawn there before, and kept there). Other photo names
// are left for the widgets to find missing.
void installScenario(const Scenario& scenario, Date now, const std::filesystem::path& groupsRoot,
                     const std::optional<std::filesystem::path>& drawnPhotos = std::nullopt);

// A temporary groups root that holds one scenario at a time. The process's groups root points at
// it from the first show() until the object ends, when the previous root comes back and the
// directory is removed. Not for use while another thread reads the store.
class ScenarioStore {
 public:
  ScenarioStore();
  ~ScenarioStore();
  ScenarioStore(const ScenarioStore&) = delete;
  ScenarioStore& operator=(const ScenarioStore&) = delete;

  void show(const Scenario& scenario, Date now);
  // Draws, on `jobs` threads, every synthetic photo the scenarios name, so that show() only
  // copies them: drawing a camera-sized photo costs more than rendering a scenario's widgets.
  // Until the store goes, the widgets keep every decode of those shared photos, and the drawing
  // their copies resampled to the size they are shown at.
  void drawPhotos(const std::vector<Scenario>& scenarios, Date now, unsigned jobs);
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path previousRoot_;
  std::size_t previousPhotoBudget_;
  std::size_t previousShrunkPictureBudget_;
  std::filesystem::path root_;
  // The shown scenario's store, held open and unused: SQLite deletes its -wal and -shm files
  // when the last connection closes, so without it every provider request would create and
  // delete both (thousands of files a gallery run, each creation slower after many deletions).
  std::shared_ptr<store::Suite> keptOpen_;
};

}  // namespace purrcast::host
