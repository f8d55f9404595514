#pragma once
// Pixel operations on Cairo image surfaces (premultiplied ARGB32): blur, shadows, tinting.
#include <cairo.h>

#include "toolkit/bitmap.h"
#include "toolkit/color.h"

namespace purrcast::ui::raster {

// Gaussian blur approximated by three box blurs, in place. sigma in pixels.
void gaussianBlur(cairo_surface_t* surface, double sigma);

// A new surface of the same size: `color` wherever the source has alpha, blurred by sigma.
cairo_surface_t* shadowOf(cairo_surface_t* source, const Color& color, double sigma);

// Every pixel becomes `tint` with strength alpha x (floor + (1 - floor) x luminance) x gain:
// the template-image look of the accented and vibrant rendering modes. With `byDarkness` the
// strength follows 1 - luminance instead: dark ink designed for a light wallpaper stays strong.
void tintByLuminance(cairo_surface_t* surface, const Color& tint, double floor, double gain, bool byDarkness = false);

// A surface over a bitmap's own pixels (ARGB32 rows of width * 4 bytes are a valid stride), no
// copy. Over a const bitmap it is only to be a source: Cairo only reads a source's pixels.
cairo_surface_t* surfaceOver(Bitmap& bitmap);
cairo_surface_t* surfaceOver(const Bitmap& bitmap);

// The pixels of a surface as a Cairo-owned copy with the given device scale.
cairo_surface_t* createLayer(int widthPixels, int heightPixels, double deviceScale);

}  // namespace purrcast::ui::raster
