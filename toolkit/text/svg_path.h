#pragma once
// A small reader for the icons' SVG: the view box and the <path> elements with their fill rules.
// Bootstrap icons are nothing but filled paths, so drawing them needs no SVG engine (librsvg
// alone would add several megabytes to every render process; the tests use it as the reference
// our drawing must match). Internal to the text library.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

typedef struct _cairo cairo_t;

namespace purrcast::ui::text {

struct SvgPathElement {
  std::string data;  // the "d" attribute
  bool evenOdd = false;
};

struct SimpleSvg {
  Rect viewBox;
  std::vector<SvgPathElement> paths;
};

// The icon when the document holds only <path> elements (filled with the current colour);
// nullopt for anything else.
std::optional<SimpleSvg> parseSimpleSvg(std::string_view document);

// Appends path data to cairo's current path. False on malformed data (what was read stays).
bool appendSvgPathData(cairo_t* cairo, std::string_view data);

// Fills the icon's paths scaled from its view box into box.
void drawSimpleSvg(cairo_t* cairo, const SimpleSvg& svg, const Rect& box);

}  // namespace purrcast::ui::text
