#pragma once
// System symbols ("sun.max.fill", "location.fill", ...) drawn by name.
#include <string_view>

#include "toolkit/color.h"
#include "toolkit/geometry.h"

typedef struct _cairo cairo_t;

namespace purrcast::ui {

class SymbolRenderer {
 public:
  virtual ~SymbolRenderer() = default;
  virtual bool has(std::string_view name) const = 0;
  // Width / height of the symbol's glyph; 1 for unknown names.
  virtual double aspectRatio(std::string_view name) const = 0;
  // Draws the symbol fitted and centred in frame, tinted with color. Unknown names draw the
  // question-mark symbol.
  virtual void draw(cairo_t* cairo, std::string_view name, const Rect& frame, const Color& color) const = 0;
};

}  // namespace purrcast::ui
