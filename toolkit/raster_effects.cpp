/*
 * Blurs, shadows and tints premultiplied ARGB32 Cairo image surfaces in place or into new ones.
 * gaussianBlur splits a surface into four byte planes, one per channel byte, blurs each with
 * gaussianBlurPlane and writes each back; shadowOf blurs only the alpha plane and maps it through
 * a 256-entry colour table. gaussianBlurPlane runs three vertical box passes, transposes, runs
 * three more and transposes back. verticalBoxPass picks an AVX2 or a portable build of one shared
 * body. Each function that reads or writes pixels flushes its surface first and marks the written
 * surface dirty afterwards.
 */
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
  // m is how many of the three passes use the narrower width. For sigma 2: ideal = sqrt(17) =
  // 4.12, lower = 3, upper = 5, m = round(-24 / -16) = 2, so the widths are 3, 3, 5.
  const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3.0 * 3) / (-4.0 * lower - 4));
  for (int i = 0; i < 3; ++i) sizes[i] = i < m ? lower : upper;
}

using Plane = std::vector<std::uint8_t>;

// Box windows of 2r + 1 <= 255 keep the running sums under 2^16; wider blurs are capped (one of
// 120 pixels already hides everything it covers).
constexpr double kLargestSigma = 120;

// One vertical box pass of radius r from `in` to `out`; pixels beyond the edges count as 0. The
// running sums go row after row across all columns at once, which the compiler vectorises (with
// AVX2 where the processor has it: eight 32-bit sums and multiplies at once).
__attribute__((always_inline)) inline void verticalBoxPassBody(const Plane& in, Plane& out, int width, int height, int radius,
                                                                std::vector<std::uint32_t>& sums) {
  // The divisor is always the full window, even at the edges, so rows beyond the plane pull edge
  // pixels towards 0.
  const std::uint32_t window = static_cast<std::uint32_t>(2 * radius + 1);
  // sum / window as (sum * reciprocal) >> 16: a sum stays below 2^16 for every radius we draw
  // (the caller keeps windows under 257), so the product fits 32 bits.
  const std::uint32_t reciprocal = (65536 + window / 2) / window;
  out.resize(in.size());
  // One running sum per column; it is reset here because the vector is reused across passes.
  sums.assign(static_cast<std::size_t>(width), 0);
  std::uint32_t* sum = sums.data();
  auto addRow = [&](int row) {
    const std::uint8_t* line = in.data() + static_cast<std::ptrdiff_t>(row) * width;
    for (int x = 0; x < width; ++x) sum[x] += line[x];
  };
  auto removeRow = [&](int row) {
    const std::uint8_t* line = in.data() + static_cast<std::ptrdiff_t>(row) * width;
    for (int x = 0; x < width; ++x) sum[x] -= line[x];
  };
  // Rows 0 to radius - 1 are preloaded, so once row radius is added for y = 0 the sum covers rows
  // 0 to radius.
  for (int row = 0; row < std::min(radius, height); ++row) addRow(row);
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) addRow(y + radius);
    std::uint8_t* line = out.data() + static_cast<std::ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // Example with window 3: reciprocal = 65537 / 3 = 21845, and a sum of 765 gives (765 * 21845
      // + 32768) >> 16 = 255; the min guards against rounding past 255.
      line[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum[x] * reciprocal + 32768) >> 16));
    }
    // The top row leaves only after row y is written, so row y + 1 sees rows y + 1 - radius to y +
    // 1 + radius.
    if (y - radius >= 0) removeRow(y - radius);
  }
}

void verticalBoxPassPortable(const Plane& in, Plane& out, int width, int height, int radius, std::vector<std::uint32_t>& sums) {
  verticalBoxPassBody(in, out, width, height, radius, sums);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void verticalBoxPassAvx2(const Plane& in, Plane& out, int width, int height, int radius,
                                                         std::vector<std::uint32_t>& sums) {
  verticalBoxPassBody(in, out, width, height, radius, sums);
}
#endif

void verticalBoxPass(const Plane& in, Plane& out, int width, int height, int radius, std::vector<std::uint32_t>& sums) {
#if defined(__x86_64__)
  // The processor is queried once per process; the static local's initialisation is thread-safe.
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  if (hasAvx2) return verticalBoxPassAvx2(in, out, width, height, radius, sums);
#endif
  verticalBoxPassPortable(in, out, width, height, radius, sums);
}

// `in` (width x height) transposed into `out` (height x width), in cache-sized tiles.
void transpose(const Plane& in, Plane& out, int width, int height) {
  constexpr int kTile = 32;
  out.resize(in.size());
  for (int y0 = 0; y0 < height; y0 += kTile) {
    for (int x0 = 0; x0 < width; x0 += kTile) {
      for (int y = y0; y < std::min(y0 + kTile, height); ++y) {
        for (int x = x0; x < std::min(x0 + kTile, width); ++x) {
          // Pixel (x, y) of the input lands at row x, column y of the output, whose rows are
          // height bytes long.
          out[static_cast<std::size_t>(x) * height + y] = in[static_cast<std::size_t>(y) * width + x];
        }
      }
    }
  }
}

// Three box passes each way approximate a Gaussian. Box passes commute, so the vertical ones
// run first, then the horizontal ones as vertical passes over the transposed plane.
void gaussianBlurPlane(Plane& plane, int width, int height, double sigma) {
  int sizes[3];
  // Per the cap above, sigma 120 gives widths of 239 and 241.
  boxSizes(std::min(sigma, kLargestSigma), sizes);
  Plane scratch;
  std::vector<std::uint32_t> sums;
  auto passes = [&](int columns, int rows) {
    for (int pass = 0; pass < 3; ++pass) {
      const int radius = (sizes[pass] - 1) / 2;
      // A box of width 1 is the identity, so it is skipped.
      if (radius <= 0) continue;
      verticalBoxPass(plane, scratch, columns, rows, radius, sums);
      // After the swap `plane` holds the pass's result and `scratch` becomes the next pass's
      // output buffer.
      plane.swap(scratch);
    }
  };
  passes(width, height);
  transpose(plane, scratch, width, height);
  plane.swap(scratch);
  // In the transposed plane the original rows are columns, so these vertical passes blur
  // horizontally.
  passes(height, width);
  transpose(plane, scratch, height, width);
  // The second transpose restores width x height order, leaving the result in `plane`.
  plane.swap(scratch);
}

}  // namespace

void gaussianBlur(cairo_surface_t* surface, double sigma) {
  // Below 0.3 pixels the blur is skipped and the surface is left untouched.
  if (sigma < 0.3) return;
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Cairo gives the stride in bytes; dividing by 4 makes it a count of 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  if (!data || width <= 0 || height <= 0) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Shifts 0, 8, 16 and 24 take the blue, green, red and alpha bytes of each native-endian pixel,
  // one plane at a time.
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
      // The mask clears only the byte being replaced, so the three other channels survive each
      // round.
      const std::uint32_t keep = ~(std::uint32_t{0xFF} << shift);
      for (int x = 0; x < width; ++x) row[x] = (row[x] & keep) | (std::uint32_t{in[x]} << shift);
    }
  }
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* surfaceOver(Bitmap& bitmap) {
  // The bitmap keeps ownership of its pixels; the surface must not outlive them.
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32,
                                             bitmap.width, bitmap.height, bitmap.width * 4);
}

cairo_surface_t* surfaceOver(const Bitmap& bitmap) { return surfaceOver(const_cast<Bitmap&>(bitmap)); }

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
  // The shadow takes the source's horizontal device scale for both axes.
  cairo_surface_t* shadow = createLayer(width, height, scaleX);
  const int inStride = cairo_image_surface_get_stride(source) / 4;
  // The shadow is a fresh surface, so its stride can differ from the source's.
  const int outStride = cairo_image_surface_get_stride(shadow) / 4;
  const auto* in = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(source));
  auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(shadow));
  // Only the coverage matters: blur the alpha plane, then colour it.
  Plane alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) alpha[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(in[y * inStride + x] >> 24);
  }
  // The same 0.3 threshold as gaussianBlur: below it the coverage is coloured unblurred.
  if (sigma >= 0.3) gaussianBlurPlane(alpha, width, height, sigma);
  const double opacity = std::clamp(color.opacity, 0.0, 1.0);
  std::uint32_t lookup[256];
  for (int a = 0; a < 256; ++a) {
    // Example: a = 255, opacity 0.5 and red 1 give alpha and red 128 (127.5 + 0.5 truncated), so
    // the table entries are premultiplied.
    const double coverage = a / 255.0 * opacity;
    auto channel = [&](double v, int shift) {
      return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * coverage * 255 + 0.5) << shift;
    };
    lookup[a] = (static_cast<std::uint32_t>(coverage * 255 + 0.5) << 24) | channel(color.red, 16) |
                channel(color.green, 8) | channel(color.blue, 0);
  }
  for (int y = 0; y < height; ++y) {
    // Each blurred alpha value indexes the table directly, so the colour work runs once per level,
    // not per pixel.
    for (int x = 0; x < width; ++x) out[y * outStride + x] = lookup[alpha[static_cast<std::size_t>(y * width + x)]];
  }
  cairo_surface_mark_dirty(shadow);
  return shadow;
}

void tintByLuminance(cairo_surface_t* surface, const Color& tint, double floor, double gain, bool byDarkness) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& pixel = data[y * stride + x];
      const double alpha = ((pixel >> 24) & 0xFF) / 255.0;
      // Fully transparent pixels are left as they are, which also keeps the divisions below from
      // dividing by 0.
      if (alpha <= 0) continue;
      // Dividing by alpha unpremultiplies the colour so luminance is judged on the visible colour.
      const double red = ((pixel >> 16) & 0xFF) / 255.0 / alpha;
      const double green = ((pixel >> 8) & 0xFF) / 255.0 / alpha;
      const double blue = (pixel & 0xFF) / 255.0 / alpha;
      // Rec. 709 luma weights; the clamp absorbs unpremultiplied values above 1 from rounded
      // channels.
      double luminance = std::clamp(0.2126 * red + 0.7152 * green + 0.0722 * blue, 0.0, 1.0);
      if (byDarkness) luminance = 1 - luminance;
      // Example: alpha 1, floor 0.25, luminance 0.5, gain and opacity 1 give 0.25 + 0.75 * 0.5 =
      // 0.625.
      const double strength = std::clamp(alpha * (floor + (1 - floor) * luminance) * gain * tint.opacity, 0.0, 1.0);
      auto channel = [&](double v, int shift) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * strength * 255 + 0.5) << shift;
      };
      // The pixel's own colour is discarded: the result is the tint premultiplied by strength,
      // with strength as its alpha.
      pixel = (static_cast<std::uint32_t>(strength * 255 + 0.5) << 24) | channel(tint.red, 16) |
              channel(tint.green, 8) | channel(tint.blue, 0);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace purrcast::ui::raster
