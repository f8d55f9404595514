#pragma once
// Pictures drawn smaller than they are (a photo decoded for the phone's 3x, shown at 2x) cost a
// filtered resampling of every source pixel each time. Where the picture lands on whole pixels of
// an image target, it is resampled once into a picture of exactly its size on screen, which is
// kept for the next drawing of the same picture at the same size and copied one to one. The
// resampling is the one Cairo does for the drawing itself, so the pixels are those of drawing
// directly, and the same whether or not the cache had them.
#include <cairo.h>

#include <cstddef>

#include "toolkit/bitmap.h"
#include "toolkit/geometry.h"

namespace purrcast::ui {

// Draws the whole bitmap smoothly into `frame` (user space) when it is made smaller there and the
// frame lands on whole pixels; false (nothing drawn) otherwise, for the caller to draw it.
bool drawShrunkPicture(cairo_t* cairo, const SharedBitmap& bitmap, const Rect& frame);

// The bytes of resampled pictures kept: 16 MB by default; tools that draw the same pictures on
// thousands of widgets (the scenario gallery) give it more.
void setShrunkPictureBudget(std::size_t bytes);
std::size_t shrunkPictureBudget();

}  // namespace purrcast::ui
