#pragma once
// Inline symbols in a text line: a Pango shape attribute reserves the box and carries the
// symbol's name to the shape renderer that draws it. Internal to the text library.
#include <string>

typedef struct _PangoAttribute PangoAttribute;
typedef struct _PangoAttrShape PangoAttrShape;
typedef struct _PangoRectangle PangoRectangle;
typedef struct _PangoContext PangoContext;

namespace purrcast::ui::text {

PangoAttribute* newSymbolShapeAttribute(const std::string& symbolName, const PangoRectangle& box);

// Makes the context draw inline symbols through the process-wide symbol renderer, in the colour
// of the run they sit in.
void installSymbolShapeRenderer(PangoContext* context);

}  // namespace purrcast::ui::text
