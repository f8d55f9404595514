#pragma once
// Where user-space bounds land on an image surface, when they land on whole pixels of it: what a
// cache of drawn pixels needs before a copy of them can stand in for drawing again.
#include <cairo.h>

#include <optional>

#include "toolkit/geometry.h"

namespace purrcast::ui {

struct WholePixelBox {
  int left = 0, top = 0, width = 0, height = 0;  // device pixels of the context's target
  double scaleX = 1, scaleY = 1;                  // device pixels per user unit
};

// The box when the target is an image surface at one pixel per device unit with a whole device
// offset, the current matrix only scales (positively) and translates, and the bounds' edges fall
// on whole pixels; none otherwise.
std::optional<WholePixelBox> wholePixelBox(cairo_t* cairo, const Rect& bounds);

// Paints `surface` (box-sized) at the box, one pixel to one pixel.
void paintAtBox(cairo_t* cairo, cairo_surface_t* surface, const WholePixelBox& box);

}  // namespace purrcast::ui
