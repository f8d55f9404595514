#include "quadrant_test_support.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "artwork/artwork.h"

namespace purrcast::quadrant_testing {
namespace {

void collect(const ui::LayoutNode& node, std::vector<const ui::LayoutNode*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children) collect(child, out);
}

std::string stringAttribute(const ui::LayoutNode& node, const char* key) {
  const auto found = node.attributes.find(key);
  if (found == node.attributes.end() || !found->is_string()) return "";
  return found->get<std::string>();
}

bool carriesText(const ui::LayoutNode& node) {
  return node.type == "Text" || node.type == "PixelNumber" || node.type == "PixelText";
}

// Share of pixels where any channel differs by more than the tolerance; 1 for other sizes.
double differingFraction(cairo_surface_t* actual, cairo_surface_t* expected, int tolerance) {
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  const int width = cairo_image_surface_get_width(actual);
  const int height = cairo_image_surface_get_height(actual);
  if (width != cairo_image_surface_get_width(expected) || height != cairo_image_surface_get_height(expected)) return 1;
  const int actualStride = cairo_image_surface_get_stride(actual);
  const int expectedStride = cairo_image_surface_get_stride(expected);
  const unsigned char* actualData = cairo_image_surface_get_data(actual);
  const unsigned char* expectedData = cairo_image_surface_get_data(expected);
  long differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* a = actualData + y * actualStride + x * 4;
      const unsigned char* b = expectedData + y * expectedStride + x * 4;
      for (int channel = 0; channel < 4; ++channel) {
        if (std::abs(int(a[channel]) - int(b[channel])) > tolerance) {
          ++differing;
          break;
        }
      }
    }
  }
  return double(differing) / double(width * height);
}

}  // namespace

FixedWorld::FixedWorld(Date date, std::uint64_t seed) : clock_(date), random_(seed) {
  setCurrentClock(&clock_);
  setCurrentRandomSource(&random_);
}

FixedWorld::~FixedWorld() {
  setCurrentClock(nullptr);
  setCurrentRandomSource(nullptr);
}

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme, Date date, const std::string& locale,
                             const std::string& timeZone) {
  ui::RenderRequest request;
  request.family = family;
  request.colorScheme = scheme;
  request.scale = 2;
  request.contentMarginsDisabled = true;
  request.now = date;
  request.locale = locale;
  request.timeZone = timeZone;
  request.services = ui::defaultServices();
  request.services.imageCatalogue = artwork::sharedArtworkCatalogue();
  return request;
}

std::vector<const ui::LayoutNode*> LaidOutWidget::nodes() const {
  std::vector<const ui::LayoutNode*> all;
  collect(layout.content.root, all);
  if (layout.background) collect(*layout.background, all);
  return all;
}

std::vector<std::string> LaidOutWidget::texts() const {
  std::vector<std::string> found;
  for (const auto* node : nodes()) {
    if (carriesText(*node)) found.push_back(stringAttribute(*node, "text"));
  }
  return found;
}

std::vector<std::string> LaidOutWidget::imageNames() const {
  std::vector<std::string> found;
  for (const auto* node : nodes()) {
    if (node->type == "Image") found.push_back(stringAttribute(*node, "name"));
  }
  return found;
}

std::vector<std::string> LaidOutWidget::symbolNames() const {
  std::vector<std::string> found;
  for (const auto* node : nodes()) {
    if (node->type == "SystemImage") found.push_back(stringAttribute(*node, "symbol"));
  }
  return found;
}

const ui::LayoutNode* LaidOutWidget::nodeWithText(const std::string& text) const {
  for (const auto* node : nodes()) {
    if (carriesText(*node) && stringAttribute(*node, "text") == text) return node;
  }
  return nullptr;
}

bool LaidOutWidget::hasText(const std::string& text) const { return nodeWithText(text) != nullptr; }

bool LaidOutWidget::hasImage(const std::string& name) const {
  for (const auto& found : imageNames()) {
    if (found == name) return true;
  }
  return false;
}

LaidOutWidget layOut(const ui::View& view, const ui::RenderRequest& request) {
  return LaidOutWidget{ui::layoutWidget(view, request)};
}

void expectMatchesGolden(const ui::View& view, const ui::RenderRequest& request, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(PURRCAST_QUADRANT_GOLDEN_DIR) / (name + ".png");
  ui::RenderedImage image = ui::renderToImage(view, request);
  ASSERT_FALSE(image.bitmap.empty()) << name;
  // The bitmap is ARGB32 like Cairo's image surfaces; the surface borrows its pixels.
  cairo_surface_t* actual =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.bitmap.pixels.data()),
                                          CAIRO_FORMAT_ARGB32, image.bitmap.width, image.bitmap.height,
                                          image.bitmap.width * 4);
  const char* record = std::getenv("PURRCAST_RECORD_GOLDENS");
  if (record != nullptr && std::string(record) == "1") {
    std::filesystem::create_directories(path.parent_path());
    EXPECT_EQ(cairo_surface_write_to_png(actual, path.c_str()), CAIRO_STATUS_SUCCESS) << name;
    cairo_surface_destroy(actual);
    return;
  }
  cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "missing golden " << path << " (record with PURRCAST_RECORD_GOLDENS=1)";
  } else {
    EXPECT_LT(differingFraction(actual, golden, 24), 0.005) << name;
  }
  cairo_surface_destroy(golden);
  cairo_surface_destroy(actual);
}

}  // namespace purrcast::quadrant_testing
