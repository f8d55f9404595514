#pragma once
// Linear gradients rasterised by the toolkit itself. Pixman evaluates a gradient that is not
// vertical pixel by pixel in floating point, which made a diagonal widget background cost more
// than the rest of the widget together; here each row steps a lookup table instead.
#include <cairo.h>

#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/paint.h"

namespace purrcast::ui::raster {

// Fills the current path (user space) with a linear gradient from `start` to `end` (user space),
// padded beyond its ends as Cairo pads, and clears the path. Returns false and leaves the path
// alone when the target is not an image surface whose device units are whole pixels (vector
// output keeps real gradients, and so do raster layers inside it), when there are fewer than two
// stops, or when the matrix is degenerate; the caller then fills through Cairo.
bool fillLinearGradient(cairo_t* cairo, const std::vector<GradientStop>& stops, Point start, Point end);

}  // namespace purrcast::ui::raster
