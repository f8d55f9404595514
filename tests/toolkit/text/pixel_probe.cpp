/*
 * Pixel probes for text and symbol tests. A Canvas owns an ARGB32 surface and a context pre-scaled
 * so drawing happens in points. Each reader flushes the surface before reading its premultiplied
 * words row by row through the stride. pixel, count and inkBounds report un-premultiplied values
 * or point bounds. differingFraction compares two surfaces' raw words channel by channel.
 */
#include "pixel_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace purrcast::ui::testing {
namespace {

// Divides each premultiplied channel by alpha back onto 0-255: alpha 128 with red 64 gives 64 *
// 255 / 128 = 127. Fully transparent words give all zeros.
Pixel unpremultiplied(std::uint32_t word) {
  const int alpha = static_cast<int>(word >> 24);
  if (alpha == 0) return Pixel{};
  const auto channel = [&](int shift) { return static_cast<int>(((word >> shift) & 0xFF) * 255 / alpha); };
  return Pixel{channel(16), channel(8), channel(0), alpha};
}

// Rows are addressed through the stride, since a row can be longer than width times four bytes.
std::uint32_t wordAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
}

}  // namespace

// The pixel size rounds up to whole pixels: 52.33 points at scale 3 is 156.99, giving 157 pixels.
Canvas::Canvas(Size size, double scale)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(size.width * scale)),
                                          static_cast<int>(std::ceil(size.height * scale)))),
      cairo_(cairo_create(surface_)),
      scale_(scale) {
  cairo_scale(cairo_, scale, scale);
}

Canvas::~Canvas() {
  // The context is destroyed before the surface it draws on.
  cairo_destroy(cairo_);
  cairo_surface_destroy(surface_);
}

Pixel Canvas::pixel(int x, int y) const {
  // Flushing makes pending drawing visible in the surface's memory before it is read.
  cairo_surface_flush(surface_);
  return unpremultiplied(wordAt(surface_, x, y));
}

int Canvas::count(const std::function<bool(const Pixel&)>& test) const {
  cairo_surface_flush(surface_);
  int matching = 0;
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (test(unpremultiplied(wordAt(surface_, x, y)))) ++matching;
    }
  }
  return matching;
}

// Scans for every pixel with nonzero alpha and keeps the extremes. right is inclusive, hence the
// +1: pixels 10 to 19 at scale 2 give x 5 and width 5 points.
Rect Canvas::inkBounds() const {
  cairo_surface_flush(surface_);
  const int width = cairo_image_surface_get_width(surface_);
  const int height = cairo_image_surface_get_height(surface_);
  // The starting values sit outside the image so the first inked pixel replaces all four.
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((wordAt(surface_, x, y) >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return Rect{};
  return Rect{Point{left / scale_, top / scale_},
              Size{(right + 1 - left) / scale_, (bottom + 1 - top) / scale_}};
}

// Counts a pixel once if any of its four premultiplied channels, alpha included, differs by more
// than the tolerance. Mismatched or empty sizes return 1, the worst score.
double differingFraction(cairo_surface_t* actual, cairo_surface_t* expected, int channelTolerance) {
  const int width = cairo_image_surface_get_width(actual);
  const int height = cairo_image_surface_get_height(actual);
  if (width != cairo_image_surface_get_width(expected) || height != cairo_image_surface_get_height(expected) ||
      width == 0 || height == 0) {
    return 1;
  }
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = wordAt(actual, x, y);
      const std::uint32_t b = wordAt(expected, x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            channelTolerance) {
          ++differing;
          break;
        }
      }
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

}  // namespace purrcast::ui::testing
