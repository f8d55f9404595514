#include "toolkit/raster_gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace purrcast::ui::raster {
namespace {

// Enough entries that neighbouring entries differ by at most one 8-bit step across any widget.
constexpr int kTableSize = 2048;
// Pixels per band of rows made at once (1 MB): a small widget at 3x is one band.
constexpr int kBandPixels = 256 * 1024;

using ColorTable = std::array<std::uint32_t, kTableSize>;

// Premultiplied ARGB32 for positions 0...1. Like Pixman, colours are interpolated unpremultiplied
// and premultiplied afterwards; stops are taken in order of location, ties keeping their order.
ColorTable buildTable(std::vector<GradientStop> stops) {
  std::stable_sort(stops.begin(), stops.end(),
                   [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
  for (auto& stop : stops) stop.location = std::clamp(stop.location, 0.0, 1.0);
  ColorTable table{};
  std::size_t segment = 0;
  for (int index = 0; index < kTableSize; ++index) {
    const double t = static_cast<double>(index) / (kTableSize - 1);
    while (segment + 2 < stops.size() && stops[segment + 1].location <= t) ++segment;
    const GradientStop& left = stops[segment];
    const GradientStop& right = stops[segment + 1];
    const double span = right.location - left.location;
    const double f = span > 0 ? std::clamp((t - left.location) / span, 0.0, 1.0) : (t < right.location ? 0.0 : 1.0);
    auto mix = [f](double a, double b) { return std::clamp(a + (b - a) * f, 0.0, 1.0); };
    const double alpha = mix(left.color.opacity, right.color.opacity);
    auto channel = [alpha](double value) { return static_cast<std::uint32_t>(value * alpha * 255 + 0.5); };
    table[static_cast<std::size_t>(index)] = (static_cast<std::uint32_t>(alpha * 255 + 0.5) << 24) |
                                             (channel(mix(left.color.red, right.color.red)) << 16) |
                                             (channel(mix(left.color.green, right.color.green)) << 8) |
                                             channel(mix(left.color.blue, right.color.blue));
  }
  return table;
}

constexpr double kLast = kTableSize - 1;

// The table entry at each position start + step * column, the position taken from the row's
// start rather than by adding the step to the previous one: the same arithmetic four columns at a
// time (no fused multiply-add, so both forms round alike) and one column at a time.
std::uint32_t gradientPixel(double start, double step, int column, const std::uint32_t* table) {
  const double position = start + step * column;
  const double clamped = position < 0 ? 0 : (position > kLast ? kLast : position);
  return table[static_cast<std::size_t>(clamped + 0.5)];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void gradientRowAvx2(std::uint32_t* out, int width, double start, double step,
                                                     const std::uint32_t* table) {
  const __m256d base = _mm256_set1_pd(start), steps = _mm256_set1_pd(step);
  const __m256d zero = _mm256_setzero_pd(), last = _mm256_set1_pd(kLast), half = _mm256_set1_pd(0.5);
  const __m256d four = _mm256_set1_pd(4);
  __m256d columns = _mm256_setr_pd(0, 1, 2, 3);
  int column = 0;
  for (; column + 4 <= width; column += 4) {
    const __m256d position = _mm256_add_pd(base, _mm256_mul_pd(steps, columns));
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(position, zero), last);
    const __m128i indices = _mm256_cvttpd_epi32(_mm256_add_pd(clamped, half));
    const __m128i pixels = _mm_i32gather_epi32(reinterpret_cast<const int*>(table), indices, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + column), pixels);
    columns = _mm256_add_pd(columns, four);
  }
  for (; column < width; ++column) out[column] = gradientPixel(start, step, column, table);
}
#endif

void gradientRow(std::uint32_t* out, int width, double start, double step, const std::uint32_t* table) {
#if defined(__x86_64__)
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  if (hasAvx2) return gradientRowAvx2(out, width, start, step, table);
#endif
  for (int column = 0; column < width; ++column) out[column] = gradientPixel(start, step, column, table);
}

struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The device pixels the path can touch: its extents, within the clip and the surface, which sits
// at a whole-pixel offset in device space (a group's surface may).
PixelBox fillBox(cairo_t* cairo, cairo_surface_t* target, double offsetX, double offsetY) {
  double x1, y1, x2, y2;
  cairo_fill_extents(cairo, &x1, &y1, &x2, &y2);
  double cx1, cy1, cx2, cy2;
  cairo_clip_extents(cairo, &cx1, &cy1, &cx2, &cy2);
  x1 = std::max(x1, cx1), y1 = std::max(y1, cy1), x2 = std::min(x2, cx2), y2 = std::min(y2, cy2);
  if (!(x2 > x1 && y2 > y1)) return {};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (double x : {x1, x2}) {
    for (double y : {y1, y2}) {
      double dx = x, dy = y;
      cairo_user_to_device(cairo, &dx, &dy);
      minX = std::min(minX, dx), maxX = std::max(maxX, dx), minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
  }
  const int surfaceWidth = cairo_image_surface_get_width(target);
  const int surfaceHeight = cairo_image_surface_get_height(target);
  PixelBox box;
  box.x = static_cast<int>(std::clamp(std::floor(minX + offsetX), 0.0, static_cast<double>(surfaceWidth)));
  box.y = static_cast<int>(std::clamp(std::floor(minY + offsetY), 0.0, static_cast<double>(surfaceHeight)));
  const int right = static_cast<int>(std::clamp(std::ceil(maxX + offsetX), 0.0, static_cast<double>(surfaceWidth)));
  const int bottom = static_cast<int>(std::clamp(std::ceil(maxY + offsetY), 0.0, static_cast<double>(surfaceHeight)));
  box.width = right - box.x;
  box.height = bottom - box.y;
  box.x -= static_cast<int>(offsetX);
  box.y -= static_cast<int>(offsetY);
  return box;
}

}  // namespace

bool fillLinearGradient(cairo_t* cairo, const std::vector<GradientStop>& stops, Point start, Point end) {
  cairo_surface_t* target = cairo_get_group_target(cairo);
  if (stops.size() < 2 || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_surface_get_device_scale(target, &scaleX, &scaleY);
  // Only where device units are whole pixels (image renders; not layers of a vector output).
  if (offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY) || scaleX != 1 || scaleY != 1) return false;

  // The gradient position t = ((p - start) . (end - start)) / |end - start|^2 at a device pixel
  // centre is affine in the pixel's coordinates: t = a x + b y + c.
  const double axisX = end.x - start.x, axisY = end.y - start.y;
  const double lengthSquared = axisX * axisX + axisY * axisY;
  auto positionAtDevice = [&](double x, double y) {
    cairo_device_to_user(cairo, &x, &y);
    return lengthSquared > 0 ? ((x - start.x) * axisX + (y - start.y) * axisY) / lengthSquared : 0.0;
  };
  const double c = positionAtDevice(0.5, 0.5);
  const double a = positionAtDevice(1.5, 0.5) - c;
  const double b = positionAtDevice(0.5, 1.5) - c;
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return false;

  const PixelBox box = fillBox(cairo, target, offsetX, offsetY);
  if (box.width <= 0 || box.height <= 0) {
    cairo_new_path(cairo);
    return true;
  }
  static thread_local ColorTable table;
  static thread_local std::vector<GradientStop> tableStops;
  if (tableStops != stops) {
    table = buildTable(stops);
    tableStops = stops;
  }
  // The gradient is made in bands of rows, each composited through the path before the next:
  // a band of a small widget is the whole widget, and a large widget never holds a second copy
  // of its pixels. Every pixel of a band is written, so the buffer is reused, not cleared.
  const int bandRows = std::clamp(kBandPixels / box.width, 1, box.height);
  static thread_local std::vector<std::uint32_t> buffer;
  buffer.resize(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(bandRows));
  cairo_matrix_t userToDevice;
  cairo_get_matrix(cairo, &userToDevice);
  const double step = a * kLast;
  for (int bandTop = 0; bandTop < box.height; bandTop += bandRows) {
    const int rows = std::min(bandRows, box.height - bandTop);
    for (int row = 0; row < rows; ++row) {
      std::uint32_t* out = buffer.data() + static_cast<std::ptrdiff_t>(row) * box.width;
      double t = (a * box.x + b * (box.y + bandTop + row) + c) * kLast;
      if (step == 0) {
        // A vertical gradient: the row is one colour.
        const double clamped = t < 0 ? 0 : (t > kLast ? kLast : t);
        std::fill_n(out, box.width, table[static_cast<std::size_t>(clamped + 0.5)]);
        continue;
      }
      if (b == 0 && (row > 0 || bandTop > 0)) {
        // A horizontal gradient: every row is the buffer's first, made once.
        if (row > 0) std::copy_n(buffer.data(), box.width, out);
        continue;
      }
      gradientRow(out, box.width, t, step, table.data());
    }
    cairo_surface_t* band = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(buffer.data()),
                                                                CAIRO_FORMAT_ARGB32, box.width, rows, box.width * 4);
    if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(band);
      break;
    }
    // The path is already in device space; the band is placed by a pattern matrix mapping user
    // space to its pixels, so Pixman composites it with a plain translation. Outside the band the
    // source is empty, which leaves those pixels alone (the painter fills with OVER).
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(band);
    cairo_matrix_t toBand;
    cairo_matrix_init_translate(&toBand, -box.x, -(box.y + bandTop));
    cairo_matrix_t userToBand;
    cairo_matrix_multiply(&userToBand, &userToDevice, &toBand);
    cairo_pattern_set_matrix(pattern, &userToBand);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_save(cairo);  // restoring drops the source's hold on the reused buffer
    cairo_set_source(cairo, pattern);
    cairo_fill_preserve(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
    cairo_surface_finish(band);  // Cairo holds no reference to the buffer after this
    cairo_surface_destroy(band);
  }
  cairo_new_path(cairo);
  return true;
}

}  // namespace purrcast::ui::raster
