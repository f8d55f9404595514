#include "toolkit/raster_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace purrcast::ui::raster {
namespace {

// Box widths whose three passes approximate a Gaussian of sigma (Kovesi's method).
void boxSizes(double sigma, int sizes[3]) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) / (-4.0 * lower - 4));
  for (int i = 0; i < 3; ++i) sizes[i] = i < m ? lower : upper;
}

// One box pass along a line of `count` pixels at `stride` (in pixels), radius r, edges clamped to 0.
void boxLine(const std::uint32_t* in, std::uint32_t* out, int count, int stride, int radius) {
  const int window = 2 * radius + 1;
  std::uint32_t sum[4] = {0, 0, 0, 0};
  auto add = [&](int index, int sign) {
    if (index < 0 || index >= count) return;
    const std::uint32_t p = in[static_cast<std::ptrdiff_t>(index) * stride];
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t v = (p >> (8 * c)) & 0xFF;
      sum[c] = sign > 0 ? sum[c] + v : sum[c] - v;
    }
  };
  for (int i = -radius; i < radius; ++i) add(i, 1);
  for (int i = 0; i < count; ++i) {
    add(i + radius, 1);
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t v = (sum[c] + static_cast<std::uint32_t>(window) / 2) / static_cast<std::uint32_t>(window);
      pixel |= std::min<std::uint32_t>(v, 255) << (8 * c);
    }
    out[static_cast<std::ptrdiff_t>(i) * stride] = pixel;
    add(i - radius, -1);
  }
}

}  // namespace

void gaussianBlur(cairo_surface_t* surface, double sigma) {
  if (sigma < 0.3) return;
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  if (!data || width <= 0 || height <= 0) return;
  int sizes[3];
  boxSizes(sigma, sizes);
  std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(width, height)));
  std::vector<std::uint32_t> scratch(line.size());
  for (int pass = 0; pass < 3; ++pass) {
    const int radius = (sizes[pass] - 1) / 2;
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
      std::copy(row, row + width, line.begin());
      boxLine(line.data(), row, width, 1, radius);
    }
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) line[static_cast<std::size_t>(y)] = data[static_cast<std::ptrdiff_t>(y) * stride + x];
      boxLine(line.data(), scratch.data(), height, 1, radius);
      for (int y = 0; y < height; ++y) data[static_cast<std::ptrdiff_t>(y) * stride + x] = scratch[static_cast<std::size_t>(y)];
    }
  }
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* createLayer(int widthPixels, int heightPixels, double deviceScale) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, widthPixels), std::max(1, heightPixels));
  cairo_surface_set_device_scale(surface, deviceScale, deviceScale);
  return surface;
}

cairo_surface_t* shadowOf(cairo_surface_t* source, const Color& color, double sigma) {
  cairo_surface_flush(source);
  const int width = cairo_image_surface_get_width(source);
  const int height = cairo_image_surface_get_height(source);
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(source, &scaleX, &scaleY);
  cairo_surface_t* shadow = createLayer(width, height, scaleX);
  const int inStride = cairo_image_surface_get_stride(source) / 4;
  const int outStride = cairo_image_surface_get_stride(shadow) / 4;
  const auto* in = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source));
  auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(shadow));
  const double opacity = std::clamp(color.opacity, 0.0, 1.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double alpha = ((in[y * inStride + x] >> 24) & 0xFF) / 255.0 * opacity;
      auto channel = [&](double v, int shift) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * alpha * 255)) << shift;
      };
      out[y * outStride + x] = (static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24) | channel(color.red, 16) |
                               channel(color.green, 8) | channel(color.blue, 0);
    }
  }
  cairo_surface_mark_dirty(shadow);
  gaussianBlur(shadow, sigma);
  return shadow;
}

void tintByLuminance(cairo_surface_t* surface, const Color& tint, double floor, double gain) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& pixel = data[y * stride + x];
      const double alpha = ((pixel >> 24) & 0xFF) / 255.0;
      if (alpha <= 0) continue;
      const double red = ((pixel >> 16) & 0xFF) / 255.0 / alpha;
      const double green = ((pixel >> 8) & 0xFF) / 255.0 / alpha;
      const double blue = (pixel & 0xFF) / 255.0 / alpha;
      const double luminance = std::clamp(0.2126 * red + 0.7152 * green + 0.0722 * blue, 0.0, 1.0);
      const double strength = std::clamp(alpha * (floor + (1 - floor) * luminance) * gain * tint.opacity, 0.0, 1.0);
      auto channel = [&](double v, int shift) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * strength * 255)) << shift;
      };
      pixel = (static_cast<std::uint32_t>(std::lround(strength * 255)) << 24) | channel(tint.red, 16) |
              channel(tint.green, 8) | channel(tint.blue, 0);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace purrcast::ui::raster
