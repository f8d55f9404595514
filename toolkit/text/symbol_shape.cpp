/*
 * Lets Pango lay out symbols as shape attributes. Each attribute owns a heap copy of the symbol
 * name. Pango copies and frees that copy through the two callbacks, and when it renders the shape,
 * drawSymbolShape passes the name to the shared symbol renderer. installSymbolShapeRenderer must
 * be called on the context before drawing.
 */
#include "toolkit/text/symbol_shape.h"

#include <pango/pangocairo.h>

#include "toolkit/text/symbol_renderer.h"

namespace purrcast::ui::text {
namespace {

// Pango calls this when it copies an attribute, so each copy owns its own string, and it calls the
// destroyer when each copy is freed.
gpointer copySymbolName(gconstpointer data) { return new std::string(*static_cast<const std::string*>(data)); }
void destroySymbolName(gpointer data) { delete static_cast<std::string*>(data); }

void drawSymbolShape(cairo_t* cairo, PangoAttrShape* shape, gboolean doPath, gpointer) {
  // A path-only pass gets nothing, so symbols are only painted.
  if (doPath || shape->data == nullptr) return;
  double x = 0;
  double y = 0;
  cairo_get_current_point(cairo, &x, &y);
  // Pango has set the source to the run's foreground colour.
  double red = 0, green = 0, blue = 0, alpha = 1;
  // A source that is not a solid colour, such as a gradient, falls back to opaque black.
  if (cairo_pattern_get_rgba(cairo_get_source(cairo), &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS) {
    red = green = blue = 0;
    alpha = 1;
  }
  const PangoRectangle& box = shape->logical_rect;
  // The rectangle is in Pango units: with PANGO_SCALE at 1024, a width of 16384 is 16 points.
  const Rect frame{Point{x + static_cast<double>(box.x) / PANGO_SCALE, y + static_cast<double>(box.y) / PANGO_SCALE},
                   Size{static_cast<double>(box.width) / PANGO_SCALE, static_cast<double>(box.height) / PANGO_SCALE}};
  makeSymbolRenderer()->draw(cairo, *static_cast<const std::string*>(shape->data), frame,
                             Color::rgb(red, green, blue, alpha));
}

}  // namespace

PangoAttribute* newSymbolShapeAttribute(const std::string& symbolName, const PangoRectangle& box) {
  return pango_attr_shape_new_with_data(&box, &box, new std::string(symbolName), copySymbolName, destroySymbolName);
}

void installSymbolShapeRenderer(PangoContext* context) {
  pango_cairo_context_set_shape_renderer(context, drawSymbolShape, nullptr, nullptr);
}

}  // namespace purrcast::ui::text
