/*
 * Test helpers for the photo widgets. FixedWorld installs a fixed clock and a seeded random source
 * process-wide for its lifetime. weatherSnapshot supplies the standard stored values, and
 * writeTestPhoto renders a synthetic cat as a JPEG into the group's photo directory. textsOf and
 * symbolsOf lay out a view and collect string attributes from every node.
 */
#include "photo_test_support.h"

#include "artwork/artwork.h"
#include "images/jpeg_encoder.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/synthetic_photo.h"

namespace purrcast::photo_testing {
namespace {

// Depth-first, each parent before its children. The pointers stay valid only while the layout they
// point into lives.
void collect(const ui::LayoutNode& node, std::vector<const ui::LayoutNode*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children) collect(child, out);
}

// The content tree comes first, then the background tree if there is one, so texts drawn in the
// background are reported too.
std::vector<const ui::LayoutNode*> nodesOf(const ui::WidgetLayout& layout) {
  std::vector<const ui::LayoutNode*> all;
  collect(layout.content.root, all);
  if (layout.background) collect(*layout.background, all);
  return all;
}

// Gives an empty string when the key is missing or not a string, so a node without text shows up
// as "".
std::string stringAttribute(const ui::LayoutNode& node, const char* key) {
  const auto found = node.attributes.find(key);
  return found != node.attributes.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// While this object lives, now() returns `date` and random draws follow `seed`.
FixedWorld::FixedWorld(Date date, std::uint64_t seed) : clock_(date), random_(seed) {
  setCurrentClock(&clock_);
  setCurrentRandomSource(&random_);
}

// Resets both to the defaults, not to whatever was installed before, so a nested FixedWorld ends
// the outer one's fixed time too.
FixedWorld::~FixedWorld() {
  setCurrentClock(nullptr);
  setCurrentRandomSource(nullptr);
}

// Tests compare against these exact values: temperature 14, weather_date a minute before kNow, aqi
// 38 and aqi_date half an hour before.
std::map<std::string, store::Value> weatherSnapshot() {
  return {
      {"city", std::string("2 Dame St, Dublin, Ireland")},
      {"temperature", std::int64_t{14}},
      {"weather_symbolName", std::string("cloud.sun.fill")},
      {"weather_isDaylight", true},
      {"weather_date", kNow - 60},
      {"widget_theme", std::string("default")},
      {"aqi", std::int64_t{38}},
      {"aqi_date", kNow - 1800},
  };
}

// If the directory cannot be found, the expectation fails but callers still get a path, the system
// temp directory.
std::filesystem::path photoDirectory() {
  auto directory = customImagesDirectory(store::kAppGroupIdentifier);
  EXPECT_TRUE(directory.has_value());
  return directory.value_or(std::filesystem::temp_directory_path());
}

// ASSERT here returns only from this helper; the calling test carries on after a failed write.
void writeTestPhoto(const std::string& name, int width, int height) {
  ui::SharedBitmap sprite = artwork::artworkCatalogue().find("fang");
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(images::writeJpeg(photoDirectory() / name, syntheticCatPhoto(*sprite, width, height, 5, PhotoMood::sunny)));
}

// Every layout uses scale 2, en_US and the Dublin time zone, so kNow (12:00 UTC in November)
// formats as 12:00 PM.
ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme) {
  ui::RenderRequest request;
  request.family = family;
  request.colorScheme = scheme;
  request.scale = 2;
  request.contentMarginsDisabled = true;
  request.now = kNow;
  request.locale = "en_US";
  request.timeZone = "Europe/Dublin";
  request.services = ui::defaultServices();
  request.services.imageCatalogue = artwork::sharedArtworkCatalogue();
  return request;
}

// Each call lays the view out afresh with the given request.
std::vector<std::string> textsOf(const ui::View& view, const ui::RenderRequest& request) {
  const ui::WidgetLayout layout = ui::layoutWidget(view, request);
  std::vector<std::string> texts;
  for (const auto* node : nodesOf(layout)) {
    if (node->type == "Text" || node->type == "PixelNumber" || node->type == "PixelText") {
      texts.push_back(stringAttribute(*node, "text"));
    }
  }
  return texts;
}

std::vector<std::string> symbolsOf(const ui::View& view, const ui::RenderRequest& request) {
  const ui::WidgetLayout layout = ui::layoutWidget(view, request);
  std::vector<std::string> symbols;
  for (const auto* node : nodesOf(layout)) {
    if (node->type == "SystemImage") symbols.push_back(stringAttribute(*node, "symbol"));
  }
  return symbols;
}

// A linear search for an exact match.
bool contains(const std::vector<std::string>& items, const std::string& item) {
  for (const auto& candidate : items) {
    if (candidate == item) return true;
  }
  return false;
}

}  // namespace purrcast::photo_testing
