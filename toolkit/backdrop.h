#pragma once
// The built-in lock-screen wallpaper that accessory widgets, the Live Activity banner and the
// non-full-colour rendering modes draw on, drawn in code: in the dark scheme a dark gradient with
// two soft glows, in the light scheme a pale one, as a phone pairs its wallpaper with its scheme.
#include <cairo.h>

#include "toolkit/families.h"
#include "toolkit/geometry.h"

namespace purrcast::ui {

void drawLockScreenBackdrop(cairo_t* cairo, const Rect& bounds, ColorScheme scheme);

}  // namespace purrcast::ui
