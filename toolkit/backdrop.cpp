#include "toolkit/backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "toolkit/whole_pixel_box.h"

namespace purrcast::ui {
namespace {

struct Stop {
  double offset, red, green, blue;
};
struct Glow {
  double x, y, reach, red, green, blue, alpha;  // x, y and reach as fractions of the bounds
};
struct Wallpaper {
  Stop base[3];
  Glow glows[2];
};

constexpr Wallpaper kDark{{{0, 0.11, 0.13, 0.30}, {0.55, 0.24, 0.14, 0.34}, {1, 0.06, 0.10, 0.20}},
                          {{0.2, 0.15, 0.8, 0.42, 0.36, 0.78, 0.45}, {0.9, 0.95, 0.7, 0.10, 0.48, 0.52, 0.40}}};
constexpr Wallpaper kLight{{{0, 0.86, 0.89, 0.97}, {0.55, 0.95, 0.89, 0.93}, {1, 0.82, 0.90, 0.93}},
                           {{0.2, 0.15, 0.8, 0.78, 0.74, 0.98, 0.55}, {0.9, 0.95, 0.7, 0.70, 0.92, 0.90, 0.50}}};

void paintBackdrop(cairo_t* cairo, const Rect& bounds, ColorScheme scheme) {
  const Wallpaper& wallpaper = scheme == ColorScheme::dark ? kDark : kLight;
  cairo_save(cairo);
  cairo_rectangle(cairo, bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height);
  cairo_clip(cairo);
  cairo_pattern_t* base = cairo_pattern_create_linear(bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY());
  for (const Stop& stop : wallpaper.base) cairo_pattern_add_color_stop_rgb(base, stop.offset, stop.red, stop.green, stop.blue);
  cairo_set_source(cairo, base);
  cairo_paint(cairo);
  cairo_pattern_destroy(base);

  const double reach = std::max(bounds.size.width, bounds.size.height);
  for (const Glow& glow : wallpaper.glows) {
    const double x = bounds.minX() + bounds.size.width * glow.x;
    const double y = bounds.minY() + bounds.size.height * glow.y;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, reach * glow.reach);
    cairo_pattern_add_color_stop_rgba(pattern, 0, glow.red, glow.green, glow.blue, glow.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, glow.red, glow.green, glow.blue, 0);
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    cairo_pattern_destroy(pattern);
  }
  cairo_restore(cairo);
}

// The wallpaper's pixels for one size, scale and scheme. Every accessory of a gallery or an audit
// paints the same few wallpapers, and their gradients cost more than the widget drawn on them; a
// copy costs a blit. The pixels are kept as plain memory, never as a shared Cairo surface, so
// threads painting the same wallpaper share nothing but read-only bytes.
struct CachedBackdrop {
  int width = 0, height = 0, stride = 0;
  double scale = 0;
  ColorScheme scheme = ColorScheme::light;
  std::vector<unsigned char> pixels;
};

// Small enough that a single render's footprint barely notices the copy: every lock-screen
// accessory and the banner at 2x fit, a large home widget in an accented mode is painted.
constexpr std::size_t kCachedBackdrops = 8;
constexpr long kLargestCachedPixels = 300'000;

std::shared_ptr<const CachedBackdrop> makeBackdrop(int width, int height, double scale, ColorScheme scheme) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* painter = cairo_create(surface);
  cairo_scale(painter, scale, scale);
  paintBackdrop(painter, Rect{{0, 0}, {width / scale, height / scale}}, scheme);
  cairo_destroy(painter);
  cairo_surface_flush(surface);
  auto backdrop = std::make_shared<CachedBackdrop>();
  backdrop->width = width;
  backdrop->height = height;
  backdrop->stride = cairo_image_surface_get_stride(surface);
  backdrop->scale = scale;
  backdrop->scheme = scheme;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  backdrop->pixels.assign(data, data + static_cast<std::size_t>(backdrop->stride) * static_cast<std::size_t>(height));
  cairo_surface_destroy(surface);
  return backdrop;
}

std::shared_ptr<const CachedBackdrop> cachedBackdrop(int width, int height, double scale, ColorScheme scheme) {
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const CachedBackdrop>> cache;
  {
    std::lock_guard lock(mutex);
    for (const auto& backdrop : cache) {
      if (backdrop->width == width && backdrop->height == height && backdrop->scale == scale && backdrop->scheme == scheme) {
        return backdrop;
      }
    }
  }
  auto made = makeBackdrop(width, height, scale, scheme);
  if (!made) return nullptr;
  std::lock_guard lock(mutex);
  if (cache.size() >= kCachedBackdrops) cache.erase(cache.begin());
  cache.push_back(made);
  return made;
}

}  // namespace

void drawLockScreenBackdrop(cairo_t* cairo, const Rect& bounds, ColorScheme scheme) {
  // From the cache only where the copy is the painting: an image target, a plain scale, and the
  // bounds on whole pixels; anything else is painted.
  const std::optional<WholePixelBox> box = wholePixelBox(cairo, bounds);
  std::shared_ptr<const CachedBackdrop> backdrop;
  if (box && box->scaleX == box->scaleY && long(box->width) * box->height <= kLargestCachedPixels) {
    backdrop = cachedBackdrop(box->width, box->height, box->scaleX, scheme);
  }
  if (!backdrop) {
    paintBackdrop(cairo, bounds, scheme);
    return;
  }
  // Cairo only reads the pixels while the surface is the source.
  cairo_surface_t* copy = cairo_image_surface_create_for_data(const_cast<unsigned char*>(backdrop->pixels.data()),
                                                               CAIRO_FORMAT_ARGB32, backdrop->width, backdrop->height,
                                                               backdrop->stride);
  paintAtBox(cairo, copy, *box);
  cairo_surface_finish(copy);
  cairo_surface_destroy(copy);
}

}  // namespace purrcast::ui
