/*
 * Loads scenarios, which are JSON files of typed store values, and shifts their stored moments
 * from kScenarioEpoch to the current time. It then writes the values into the app group's
 * container under a chosen groups root, together with the photo files their photo keys name.
 * ScenarioStore owns a temporary groups root and saves the process-wide groups root and photo
 * cache budgets, restoring them in its destructor. drawPhotos can be called first to draw every
 * synthetic photo once, in parallel, into a shared directory. Each show then replaces the
 * container and keeps a suite open on it until the next show.
 */
#include "host/scenarios.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "artwork/artwork.h"
#include "host/data_directory.h"
#include "host/host_options.h"
#include "host/parallel.h"
#include "images/jpeg_encoder.h"
#include "store/store_json.h"
#include "timeline/random_source.h"
#include "toolkit/render.h"
#include "toolkit/scaled_images.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/demo_photos.h"
#include "widgets/photo/synthetic_photo.h"


namespace purrcast::host {
namespace {

// The container is the directory groupsRoot / kGroup, which installScenario removes and recreates.
const std::string kGroup(store::kAppGroupIdentifier);

// Every key of the store that holds a moment (seconds since 1970); 0 or less means none.
constexpr std::array<std::string_view, 10> kTimeKeys = {
    "weather_date",      "sunrise",           "sunset",
    "sunrise_ts",        "sunset_ts",         "aqi_date",
    "precip_start_epoch", "nowcast_starts_in_min", "nowcast_ends_in_min",
    "nowcast_generated_epoch"};

// The store keys whose string values name photo files in the custom images directory.
constexpr std::array<std::string_view, 5> kPhotoKeys = {
    "customCatWidgetImage_slot1_fileName", "customCatWidgetImage_slot2_fileName",
    "customCatWidgetImage_slot3_fileName", "kawaiiWidgetImage_fileName", "superCuteCatWidgetImage_fileName"};

// Synthetic photos are at most this many pixels a side (a camera photo's size).
constexpr int kLargestSyntheticSide = 8192;

// Only letters, digits, '-' and '_' are allowed: "rain-heavy" is listed, while "my scenario.json"
// or "a.b.json" are skipped without an error.
bool isPlainScenarioName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char character) {
    return std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_';
  });
}

std::string joinedNames(const std::vector<Scenario>& scenarios) {
  std::string text;
  for (const auto& scenario : scenarios) text += (text.empty() ? "" : ", ") + scenario.name;
  return text;
}

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw CommandError(kUsage, "cannot read scenario " + file.string());
  std::stringstream text;
  text << input.rdbuf();
  return text.str();
}

// Draws "synthetic-WxH.jpg" (or .png) into the photo directory; false when the name is not one.
bool drawSyntheticPhoto(const std::filesystem::path& directory, const std::string& fileName) {
  // Each side has at most five digits, so stoi cannot overflow. "synthetic-1200x800.jpg" gives a
  // 1200 by 800 JPEG, while "synthetic-0x10.png" matches the pattern but is refused by the range
  // check.
  static const std::regex pattern(R"(synthetic-(\d{1,5})x(\d{1,5})\.(jpg|png))");
  std::smatch match;
  if (!std::regex_match(fileName, match, pattern)) return false;
  const int width = std::stoi(match[1]);
  const int height = std::stoi(match[2]);
  if (width < 1 || height < 1 || width > kLargestSyntheticSide || height > kLargestSyntheticSide) return false;
  static constexpr std::array<const char*, 5> kCats = {"fang", "hermes", "catw3", "sap1", "cheeky-new-image"};
  static constexpr std::array<PhotoMood, 5> kMoods = {PhotoMood::sunny, PhotoMood::dusk, PhotoMood::mint,
                                                      PhotoMood::lilac, PhotoMood::rose};
  // The hash of the whole name picks both the cat (hash % 5) and the mood ((hash / 7) % 5), so a
  // name always draws the same photo. With a hash of 23, for example, the cat is index 3 ("sap1")
  // and the mood is index 3 (lilac).
  const std::uint64_t hash = stableSeed(fileName);
  ui::SharedBitmap sprite = artwork::artworkCatalogue().find(kCats[hash % kCats.size()]);
  if (!sprite) return false;
  const ui::Bitmap photo = syntheticCatPhoto(*sprite, width, height, hash, kMoods[(hash / 7) % kMoods.size()]);
  const std::filesystem::path path = directory / fileName;
  // An empty PNG encoding counts as failure. The file has already been created by then.
  if (match[3] == "png") {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = ui::encodePng(photo);
    return !bytes.empty() && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && file.flush();
  }
  return images::writeJpeg(path, photo, images::JpegEncoding{.quality = 90});
}

// The same, from a copy drawn earlier when there is one: scenarios share their photos' names.
// The copy is a hard link where the file system allows: the same file in every scenario, which
// the widgets' decoded-photo cache then knows. Photos are replaced by renaming, never rewritten,
// so no scenario changes another's.
bool writeSyntheticPhoto(const std::filesystem::path& directory, const std::string& fileName,
                         const std::optional<std::filesystem::path>& drawn) {
  // A missing shared copy is drawn first. The old file is removed because create_hard_link fails
  // when the target exists. If linking fails, a plain copy is made. The error code is cleared by
  // each successful call, so the check below reflects the link alone.
  std::error_code error;
  if (drawn) {
    if (!std::filesystem::exists(*drawn / fileName, error)) {
      std::filesystem::create_directories(*drawn, error);
      if (!drawSyntheticPhoto(*drawn, fileName)) return false;
    }
    std::filesystem::remove(directory / fileName, error);
    std::filesystem::create_hard_link(*drawn / fileName, directory / fileName, error);
    if (!error) return true;
    return std::filesystem::copy_file(*drawn / fileName, directory / fileName,
                                      std::filesystem::copy_options::overwrite_existing, error);
  }
  return drawSyntheticPhoto(directory, fileName);
}

// The plain photo file names the values hold in the photo slots.
std::set<std::string> storedPhotoNames(const std::map<std::string, store::Value>& values) {
  // Missing keys, non-string values and names that fail isPlainPhotoFileName are skipped. The set
  // keeps one name when several slots share a photo.
  std::set<std::string> names;
  for (std::string_view key : kPhotoKeys) {
    auto found = values.find(std::string(key));
    if (found == values.end()) continue;
    const auto* fileName = std::get_if<std::string>(&found->second);
    if (fileName != nullptr && isPlainPhotoFileName(*fileName)) names.insert(*fileName);
  }
  return names;
}

// The demo photos are written all at once; any other name is a synthetic photo, or none.
bool isDemoPhoto(const std::string& fileName) { return fileName.rfind("demo-cat-", 0) == 0; }

// Nothing is written when there is no custom images directory. Demo photos are written once if any
// slot names one. Failures to write synthetic photos are ignored here.
void writePhotos(const std::map<std::string, store::Value>& values, Date now,
                 const std::optional<std::filesystem::path>& drawnPhotos) {
  const auto directory = customImagesDirectory(store::kAppGroupIdentifier);
  if (!directory) return;
  const std::set<std::string> names = storedPhotoNames(values);
  if (std::any_of(names.begin(), names.end(), isDemoPhoto)) writeDemoPhotos(now);
  for (const std::string& fileName : names) {
    if (!isDemoPhoto(fileName)) writeSyntheticPhoto(*directory, fileName, drawnPhotos);
  }
}

}  // namespace

std::filesystem::path scenariosDirectory() { return dataDirectory("scenarios", "PURRCAST_SCENARIOS"); }

// A missing or unreadable directory ends the walk and yields an empty list instead of throwing.
// Sorting by name gives "all" a stable order.
std::vector<Scenario> listScenarios(const std::filesystem::path& directory) {
  std::vector<Scenario> scenarios;
  std::error_code error;
  for (std::filesystem::directory_iterator walk(directory, error), end; !error && walk != end; walk.increment(error)) {
    const auto& path = walk->path();
    if (path.extension() != ".json" || !walk->is_regular_file(error)) continue;
    const std::string name = path.stem().string();
    if (isPlainScenarioName(name)) scenarios.push_back({name, path});
  }
  std::sort(scenarios.begin(), scenarios.end(), [](const Scenario& a, const Scenario& b) { return a.name < b.name; });
  return scenarios;
}

// An empty directory is reported before any name is matched. Only exact names match.
std::vector<Scenario> selectScenarios(std::string_view which, const std::filesystem::path& directory) {
  std::vector<Scenario> scenarios = listScenarios(directory);
  if (scenarios.empty()) throw CommandError(kUsage, "no scenarios in " + directory.string());
  if (which == "all") return scenarios;
  for (const auto& scenario : scenarios) {
    if (scenario.name == which) return {scenario};
  }
  throw CommandError(kUsage, "unknown scenario \"" + std::string(which) + "\"; valid: all, " + joinedNames(scenarios));
}

// Only positive values of the time keys are moved, by now - kScenarioEpoch. A sunrise stored at
// kScenarioEpoch + 3600 becomes now + 3600. Whole numbers are shifted by the rounded shift, and
// values of other types are left as they are.
std::map<std::string, store::Value> scenarioValues(const Scenario& scenario, Date now) {
  auto parsed = store::parseTypedJson(readWhole(scenario.file));
  if (!parsed.ok()) throw CommandError(kUsage, "scenario " + scenario.file.string() + ": " + parsed.error);
  const double shift = now - kScenarioEpoch;
  for (std::string_view key : kTimeKeys) {
    auto found = parsed.values.find(std::string(key));
    if (found == parsed.values.end()) continue;
    if (auto* real = std::get_if<double>(&found->second); real != nullptr && *real > 0) *real += shift;
    // A moment stored as a whole number stays one (the nowcast's times may be either).
    if (auto* whole = std::get_if<std::int64_t>(&found->second); whole != nullptr && *whole > 0) {
      *whole += static_cast<std::int64_t>(std::llround(shift));
    }
  }
  return std::move(parsed.values);
}

// The values are parsed before anything is removed, so a malformed scenario leaves the previous
// container in place. kNoSuiteScenario leaves the container absent. Setting the groups root
// changes it for the whole process, and the suite is closed before the photos are written.
void installScenario(const Scenario& scenario, Date now, const std::filesystem::path& groupsRoot,
                     const std::optional<std::filesystem::path>& drawnPhotos) {
  const auto values = scenarioValues(scenario, now);
  std::error_code error;
  std::filesystem::remove_all(groupsRoot / kGroup, error);
  std::filesystem::create_directories(groupsRoot, error);
  if (error) throw CommandError(kFailure, "cannot create " + groupsRoot.string() + ": " + error.message());
  if (scenario.name == kNoSuiteScenario) return;
  store::setGroupsRoot(groupsRoot);
  auto suite = store::Suite::openCreatingContainer(kGroup);
  if (!suite || !suite->setAll(values)) {
    throw CommandError(kFailure, "cannot write scenario " + scenario.name + " into " + groupsRoot.string());
  }
  suite.reset();
  writePhotos(values, now, drawnPhotos);
}

// The previous root and budgets are saved first so that the destructor can restore them. mkdtemp
// replaces the X's in place, which is why the buffer of `pattern` is passed.
ScenarioStore::ScenarioStore()
    : previousRoot_(store::groupsRoot()),
      previousPhotoBudget_(decodedPhotoBudget()),
      previousShrunkPictureBudget_(ui::shrunkPictureBudget()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "purrcast-scenario-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw CommandError(kFailure, "cannot create a temporary directory");
  root_ = pattern;
}

// The kept suite is closed before the root is restored and the directory deleted.
ScenarioStore::~ScenarioStore() {
  keptOpen_.reset();
  store::setGroupsRoot(previousRoot_);
  setDecodedPhotoBudget(previousPhotoBudget_);
  ui::setShrunkPictureBudget(previousShrunkPictureBudget_);
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

// 256 MiB for decoded photos and 128 MiB for shrunk pictures, used as lower bounds.
constexpr std::size_t kScenarioPhotoBudget = std::size_t(256) << 20;
constexpr std::size_t kScenarioShrunkPictureBudget = std::size_t(128) << 20;

// Every selected scenario is parsed here, so a malformed one throws before any drawing. The
// budgets are only ever raised, through max with the saved ones.
void ScenarioStore::drawPhotos(const std::vector<Scenario>& scenarios, Date now, unsigned jobs) {
  std::set<std::string> names;
  for (const auto& scenario : scenarios) names.merge(storedPhotoNames(scenarioValues(scenario, now)));
  const std::filesystem::path drawn = root_ / "drawn-photos";
  std::error_code error;
  std::filesystem::create_directories(drawn, error);
  if (error) return;  // each show() then draws its own
  std::vector<std::string> pending;
  std::copy_if(names.begin(), names.end(), std::back_inserter(pending),
               [](const std::string& name) { return !isDemoPhoto(name); });
  // A scenario's photo decodes (tens of megabytes) would otherwise push out the previous
  // scenario's, which the next one often shows again; all of them take some 100 MB, and their
  // copies resampled to the gallery's scale some 80 MB.
  setDecodedPhotoBudget(std::max(previousPhotoBudget_, kScenarioPhotoBudget));
  ui::setShrunkPictureBudget(std::max(previousShrunkPictureBudget_, kScenarioShrunkPictureBudget));
  // The names come from a set, so no two workers draw the same file. Photos drawn by an earlier
  // call are skipped.
  forEachIndexInParallel(pending.size(), jobs, [&](std::size_t index) {
    std::error_code ignored;
    try {
      if (!std::filesystem::exists(drawn / pending[index], ignored)) drawSyntheticPhoto(drawn, pending[index]);
    } catch (const std::exception&) {
      // show() draws it again and reports what fails
    }
  });
}

// The previous suite is closed before installScenario deletes its container. The shared photo
// directory is used even if drawPhotos never ran, in which case writeSyntheticPhoto draws the
// missing photos there.
void ScenarioStore::show(const Scenario& scenario, Date now) {
  keptOpen_.reset();
  installScenario(scenario, now, root_, root_ / "drawn-photos");
  store::setGroupsRoot(root_);
  keptOpen_ = store::Suite::open(store::kAppGroupIdentifier);
}

}  // namespace purrcast::host
