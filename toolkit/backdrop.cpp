#include "toolkit/backdrop.h"

#include <algorithm>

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

}  // namespace

void drawLockScreenBackdrop(cairo_t* cairo, const Rect& bounds, ColorScheme scheme) {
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

}  // namespace purrcast::ui
