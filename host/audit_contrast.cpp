#include "host/audit_contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace purrcast::host {
namespace {

// Linear light of each 8-bit sRGB value.
const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int index = 0; index < 256; ++index) {
      const double value = index / 255.0;
      values[static_cast<std::size_t>(index)] =
          value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }
    return values;
  }();
  return table;
}

// Relative luminance of a premultiplied ARGB pixel, over black where it is not opaque.
double luminance(std::uint32_t pixel) {
  const auto& linear = linearTable();
  const double red = linear[(pixel >> 16) & 0xFF];
  const double green = linear[(pixel >> 8) & 0xFF];
  const double blue = linear[pixel & 0xFF];
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

int alphaOf(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

// Effects that only move, clip or fade what is inside them: the texts' own drawing needs them.
bool placesItsContent(const ui::LayoutNode& node) {
  static const std::set<std::string, std::less<>> kinds = {"clipShape", "scaleEffect", "rotationEffect", "opacity",
                                                           "compositingGroup"};
  return kinds.contains(node.type);
}

}  // namespace

double contrastRatio(double luminanceA, double luminanceB) {
  const double lighter = std::max(luminanceA, luminanceB);
  const double darker = std::min(luminanceA, luminanceB);
  return (lighter + 0.05) / (darker + 0.05);
}

std::vector<double> measureTextContrast(const ui::WidgetLayout& widget, const ui::RenderRequest& request,
                                        const std::vector<VisibleText>& texts, double scale) {
  std::vector<double> ratios(texts.size(), std::numeric_limits<double>::quiet_NaN());
  if (texts.empty()) return ratios;
  const ui::PartialDrawing whole{{}, true, scale};
  const ui::RenderedImage drawn = ui::renderLaidOutWidget(widget, request, &whole);
  const ui::PartialDrawing withoutTexts{[](const ui::LayoutNode& node) { return !isTextNode(node); }, true, scale};
  const ui::RenderedImage beneath = ui::renderLaidOutWidget(widget, request, &withoutTexts);
  ui::RenderRequest maskRequest = request;
  maskRequest.renderingMode = ui::RenderingMode::fullColor;
  const ui::PartialDrawing textsAlone{
      [](const ui::LayoutNode& node) { return isTextNode(node) || placesItsContent(node); }, false, scale};
  const ui::RenderedImage mask = ui::renderLaidOutWidget(widget, maskRequest, &textsAlone);

  const double pixelsPerPoint = drawn.scale;
  const int width = drawn.bitmap.width;
  const int height = drawn.bitmap.height;
  if (beneath.bitmap.width != width || mask.bitmap.width != width || beneath.bitmap.height != height ||
      mask.bitmap.height != height) {
    return ratios;
  }
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const ui::Rect& ink = texts[index].ink;
    const int left = std::clamp(static_cast<int>(std::floor(ink.minX() * pixelsPerPoint)), 0, width);
    const int right = std::clamp(static_cast<int>(std::ceil(ink.maxX() * pixelsPerPoint)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(ink.minY() * pixelsPerPoint)), 0, height);
    const int bottom = std::clamp(static_cast<int>(std::ceil(ink.maxY() * pixelsPerPoint)), 0, height);
    int strongest = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) strongest = std::max(strongest, alphaOf(mask.bitmap.pixels[std::size_t(y) * width + x]));
    }
    if (strongest == 0) continue;
    // Pixels the glyphs cover (nearly) fully; thin small text may have few, so the bar drops once.
    std::vector<double> samples;
    for (const double share : {0.9, 0.6}) {
      samples.clear();
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          const std::size_t at = std::size_t(y) * width + x;
          if (alphaOf(mask.bitmap.pixels[at]) < share * strongest) continue;
          samples.push_back(contrastRatio(luminance(drawn.bitmap.pixels[at]), luminance(beneath.bitmap.pixels[at])));
        }
      }
      if (samples.size() >= 3) break;
    }
    if (samples.empty()) continue;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    ratios[index] = samples[samples.size() / 2];
  }
  return ratios;
}

}  // namespace purrcast::host
