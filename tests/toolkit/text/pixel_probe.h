#pragma once
// Small helpers for looking at what text and symbols drew: an ARGB canvas at a device scale
// and questions about its pixels.
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "toolkit/geometry.h"

namespace purrcast::ui::testing {

struct Pixel {
  int red = 0;  // 0-255, un-premultiplied
  int green = 0;
  int blue = 0;
  int alpha = 0;
};

class Canvas {
 public:
  // A transparent canvas of size points at scale pixels per point; cairo() draws in points.
  Canvas(Size size, double scale);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cairo() const { return cairo_; }
  cairo_surface_t* surface() const { return surface_; }
  double scale() const { return scale_; }

  Pixel pixel(int x, int y) const;
  // Pixels (counted) that pass the test.
  int count(const std::function<bool(const Pixel&)>& test) const;
  // The bounds, in points, of every pixel with any opacity; empty size when nothing was drawn.
  Rect inkBounds() const;

 private:
  cairo_surface_t* surface_;
  cairo_t* cairo_;
  double scale_;
};

// Fraction of pixels whose channels differ by more than `channelTolerance` between two PNG-sized
// surfaces of equal size; 1 when the sizes differ.
double differingFraction(cairo_surface_t* actual, cairo_surface_t* expected, int channelTolerance);

}  // namespace purrcast::ui::testing
