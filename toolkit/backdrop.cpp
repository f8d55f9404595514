#include "toolkit/backdrop.h"

#include <algorithm>

namespace purrcast::ui {

void drawLockScreenBackdrop(cairo_t* cairo, const Rect& bounds) {
  cairo_save(cairo);
  cairo_rectangle(cairo, bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height);
  cairo_clip(cairo);
  cairo_pattern_t* base = cairo_pattern_create_linear(bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY());
  cairo_pattern_add_color_stop_rgb(base, 0, 0.11, 0.13, 0.30);
  cairo_pattern_add_color_stop_rgb(base, 0.55, 0.24, 0.14, 0.34);
  cairo_pattern_add_color_stop_rgb(base, 1, 0.06, 0.10, 0.20);
  cairo_set_source(cairo, base);
  cairo_paint(cairo);
  cairo_pattern_destroy(base);

  const double reach = std::max(bounds.size.width, bounds.size.height);
  auto glow = [&](double x, double y, double radius, double r, double g, double b, double a) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, r, g, b, a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, r, g, b, 0);
    cairo_set_source(cairo, pattern);
    cairo_paint(cairo);
    cairo_pattern_destroy(pattern);
  };
  glow(bounds.minX() + bounds.size.width * 0.2, bounds.minY() + bounds.size.height * 0.15, reach * 0.8, 0.42, 0.36, 0.78, 0.45);
  glow(bounds.minX() + bounds.size.width * 0.9, bounds.minY() + bounds.size.height * 0.95, reach * 0.7, 0.10, 0.48, 0.52, 0.40);
  cairo_restore(cairo);
}

}  // namespace purrcast::ui
