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

// Effects that only move or clip what is inside them: where a text's glyphs land depends on them.
bool placesItsContent(const ui::LayoutNode& node) {
  static const std::set<std::string, std::less<>> kinds = {"clipShape", "scaleEffect", "rotationEffect"};
  return kinds.contains(node.type);
}

std::uint32_t channelOf(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The colour a fully covered pixel would have: the drawing is the text's colour over what lies
// beneath in the share the glyph covers, so the difference grows back by 1 / coverage.
std::uint32_t fullyCovered(std::uint32_t drawn, std::uint32_t beneath, double coverage) {
  std::uint32_t pixel = 0xFF000000u;
  for (const int shift : {16, 8, 0}) {
    const double under = channelOf(beneath, shift);
    const double value = under + (static_cast<double>(channelOf(drawn, shift)) - under) / coverage;
    pixel |= static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))) << shift;
  }
  return pixel;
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
  const ui::PartialDrawing whole{{}, true, scale, true};
  const ui::RenderedImage drawn = ui::renderLaidOutWidget(widget, request, &whole);
  const ui::PartialDrawing withoutTexts{[](const ui::LayoutNode& node) { return !isTextNode(node); }, true, scale, true};
  const ui::RenderedImage beneath = ui::renderLaidOutWidget(widget, request, &withoutTexts);
  ui::RenderRequest maskRequest = request;
  maskRequest.renderingMode = ui::RenderingMode::fullColor;
  const ui::PartialDrawing textsAlone{
      [](const ui::LayoutNode& node) { return isTextNode(node) || placesItsContent(node); }, false, scale, true, true};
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
    // Pixels the glyphs cover at least half (small text at one pixel a point covers few fully),
    // each brought to the colour it would have fully covered.
    std::vector<double> samples;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const std::size_t at = std::size_t(y) * width + x;
        const int coverage = alphaOf(mask.bitmap.pixels[at]);
        if (coverage < 128 || coverage < strongest / 2) continue;
        const std::uint32_t under = beneath.bitmap.pixels[at];
        const std::uint32_t text = fullyCovered(drawn.bitmap.pixels[at], under, coverage / 255.0);
        samples.push_back(contrastRatio(luminance(text), luminance(under)));
      }
    }
    if (samples.empty()) continue;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
    ratios[index] = samples[samples.size() / 2];
  }
  return ratios;
}

}  // namespace purrcast::host
