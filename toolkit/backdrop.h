#pragma once
// The built-in lock-screen wallpaper that accessory widgets and the non-full-colour rendering
// modes draw on: a dark gradient with two soft glows, drawn in code.
#include <cairo.h>

#include "toolkit/geometry.h"

namespace purrcast::ui {

void drawLockScreenBackdrop(cairo_t* cairo, const Rect& bounds);

}  // namespace purrcast::ui
