#pragma once
// Paints a draw list with Cairo. Effects that need pixels (shadows, blur, materials) are drawn
// into raster layers at the output's pixel density, also when the target is SVG or PDF.
#include <cairo.h>

#include "toolkit/draw_list.h"
#include "toolkit/environment.h"

namespace purrcast::ui {

enum class AccentFilter { all, accentOnly, defaultOnly };

struct PainterSettings {
  Services services;
  double rasterPixelsPerDeviceUnit = 1;  // 1 on image surfaces; the scale on vector surfaces
  Size canvasDeviceSize;                 // the target surface in device units
  Transform baseTransform;               // points to device units
  AccentFilter filter = AccentFilter::all;
  bool draft = false;  // pictures scaled bilinearly: cheaper, for drawings only sampled by tools
  bool coverageOnly = false;  // every shape, text and symbol in opaque white: where it covers, how much
};

// The cairo context must carry settings.baseTransform as its matrix.
void paintDrawList(cairo_t* cairo, const DrawList& list, const PainterSettings& settings);

// Sets a path (in the current user space) on the context.
void appendPath(cairo_t* cairo, const Path& path);

// Materials: blur sigma (points) and the tint over the blurred backdrop.
double materialBlurSigma(MaterialThickness thickness);
Color materialTint(MaterialThickness thickness, ColorScheme scheme);

}  // namespace purrcast::ui
