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

using Plane = std::vector<std::uint8_t>;

// Box blur of one channel plane, radius r, in place; pixels beyond the edges count as 0.
void boxBlurPlane(Plane& plane, int width, int height, int radius, Plane& scratch, std::vector<std::uint32_t>& sums) {
  const int window = 2 * radius + 1;
  const std::uint64_t reciprocal = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(window);
  auto divide = [reciprocal](std::uint32_t sum) {
    return static_cast<std::uint8_t>((sum * reciprocal + (std::uint64_t{1} << 31)) >> 32);
  };
  scratch.resize(plane.size());
  // Horizontal: a sliding window along each row.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = plane.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::uint8_t* out = scratch.data() + static_cast<std::ptrdiff_t>(y) * width;
    std::uint32_t sum = 0;
    for (int x = 0; x < std::min(radius, width); ++x) sum += in[x];
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) sum += in[x + radius];
      out[x] = divide(sum);
      if (x - radius >= 0) sum -= in[x - radius];
    }
  }
  // Vertical: running sums per column, row after row (contiguous, vectorisable).
  sums.assign(static_cast<std::size_t>(width), 0);
  auto addRow = [&](int row) {
    const std::uint8_t* line = scratch.data() + static_cast<std::ptrdiff_t>(row) * width;
    for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] += line[x];
  };
  auto removeRow = [&](int row) {
    const std::uint8_t* line = scratch.data() + static_cast<std::ptrdiff_t>(row) * width;
    for (int x = 0; x < width; ++x) sums[static_cast<std::size_t>(x)] -= line[x];
  };
  for (int row = 0; row < std::min(radius, height); ++row) addRow(row);
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) addRow(y + radius);
    std::uint8_t* out = plane.data() + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) out[x] = divide(sums[static_cast<std::size_t>(x)]);
    if (y - radius >= 0) removeRow(y - radius);
  }
}

void gaussianBlurPlane(Plane& plane, int width, int height, double sigma) {
  int sizes[3];
  boxSizes(sigma, sizes);
  Plane scratch;
  std::vector<std::uint32_t> sums;
  for (int pass = 0; pass < 3; ++pass) {
    const int radius = (sizes[pass] - 1) / 2;
    if (radius > 0) boxBlurPlane(plane, width, height, radius, scratch, sums);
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
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (int shift = 0; shift < 32; shift += 8) {
    Plane plane(count);
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
      std::uint8_t* out = plane.data() + static_cast<std::ptrdiff_t>(y) * width;
      for (int x = 0; x < width; ++x) out[x] = static_cast<std::uint8_t>(row[x] >> shift);
    }
    gaussianBlurPlane(plane, width, height, sigma);
    for (int y = 0; y < height; ++y) {
      std::uint32_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
      const std::uint8_t* in = plane.data() + static_cast<std::ptrdiff_t>(y) * width;
      const std::uint32_t keep = ~(std::uint32_t{0xFF} << shift);
      for (int x = 0; x < width; ++x) row[x] = (row[x] & keep) | (std::uint32_t{in[x]} << shift);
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
  // Only the coverage matters: blur the alpha plane, then colour it.
  Plane alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) alpha[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(in[y * inStride + x] >> 24);
  }
  if (sigma >= 0.3) gaussianBlurPlane(alpha, width, height, sigma);
  const double opacity = std::clamp(color.opacity, 0.0, 1.0);
  std::uint32_t lookup[256];
  for (int a = 0; a < 256; ++a) {
    const double coverage = a / 255.0 * opacity;
    auto channel = [&](double v, int shift) {
      return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * coverage * 255 + 0.5) << shift;
    };
    lookup[a] = (static_cast<std::uint32_t>(coverage * 255 + 0.5) << 24) | channel(color.red, 16) |
                channel(color.green, 8) | channel(color.blue, 0);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out[y * outStride + x] = lookup[alpha[static_cast<std::size_t>(y * width + x)]];
  }
  cairo_surface_mark_dirty(shadow);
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
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * strength * 255 + 0.5) << shift;
      };
      pixel = (static_cast<std::uint32_t>(strength * 255 + 0.5) << 24) | channel(tint.red, 16) |
              channel(tint.green, 8) | channel(tint.blue, 0);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace purrcast::ui::raster
