/*
 * Wraps the pixel geometry in toolkit views. One custom view serves both glyph sets: it reports
 * the precomputed lettering size and fills all squares as one path. PixelReadout picks candidate
 * heights from the geometry, turns each into a PixelNumber with a 1-point gap, and offers them
 * largest first with system-font text last. A value outside the numeric set goes straight to that
 * text. PixelClockReadout splits a clock value into runs, sends grid runs through PixelReadout and
 * sets the rest as small text in a bottom-aligned row.
 */
#include "pixel/pixel_lettering.h"

#include <cmath>
#include <utility>
#include <vector>

#include "toolkit/draw_list.h"
#include "toolkit/environment.h"
#include "toolkit/path.h"

namespace purrcast {
namespace {

using ui::View;

// One custom view for either glyph set: a fixed size whatever the proposal, and one path of
// squares filled once with the foreground style.
View letteringView(std::string typeName, PixelLettering lettering, const std::string& text, double block,
                   double gap) {
  ui::CustomView custom;
  custom.typeName = std::move(typeName);
  const ui::Size size{lettering.width, lettering.height};
  // The measure ignores the proposal, so a parent can never squeeze or stretch the lettering;
  // choosing a size happens by choosing a block.
  custom.measure = [size](ui::ProposedSize, const ui::Environment&) { return size; };
  // The squares are moved into shared immutable storage, so the draw closure carries a pointer and
  // no copy of the vector.
  auto squares = std::make_shared<const std::vector<PixelSquare>>(std::move(lettering.squares));
  custom.draw = [squares](ui::DrawRecorder& recorder, const ui::Rect& frame, const ui::Environment& environment) {
    if (squares->empty()) return;
    ui::Path path;
    for (const PixelSquare& square : *squares) {
      // Square positions are relative to the lettering's top-left, so they are offset by the frame
      // origin each time the view draws.
      path.addRect({{frame.origin.x + square.x, frame.origin.y + square.y}, {square.side, square.side}});
    }
    recorder.fill(path, environment.foregroundPaint(), frame);
  };
  // Records the inputs the view was built from, after sanitising.
  custom.attributes = {{"text", text}, {"block", block}, {"gap", gap}};
  return ui::Custom(std::move(custom));
}

// Negative or non-finite sizes (a readout asked for less than 4 points) draw nothing rather than
// giving the layout a negative frame.
double sanitized(double length) { return std::isfinite(length) && length > 0 ? length : 0; }

}  // namespace

View PixelNumber::body() const {
  const double side = sanitized(block);
  const double spacing = sanitized(gap);
  return letteringView("PixelNumber", layoutPixelNumber(text, side, spacing), text, side, spacing)
      .accessibilityLabel(pixelNumberAccessibilityLabel(text));
}

View PixelText::body() const {
  const double side = sanitized(block);
  const double spacing = sanitized(gap);
  return letteringView("PixelText", layoutPixelText(text, side, spacing), text, side, spacing).accessibilityLabel(text);
}

View pixelReadoutFallbackText(const std::string& value, double size, const ui::Color& colour) {
  ui::Font font{size, ui::FontWeight::black, ui::FontDesign::monospaced};
  font.monospacedDigits = true;
  return ui::Text(value).font(font).foregroundColor(colour).lineLimit(1).minimumScaleFactor(0.6);
}

View PixelReadout::body() const {
  // A readout is a reading wherever it is drawn; its design size is the lettering at `size`.
  if (!fitsPixelNumberGrid(value)) return pixelReadoutFallbackText(value, size, colour).reading();
  const std::vector<double> heights = pixelReadoutCandidateHeights(size, minimumSize);
  auto lettering = [this](double height) {
    // A gap of 1 matches pixelReadoutBlock's assumption, so each lettering is exactly the
    // candidate height tall: 44 gives block 8, 39 gives block 7.
    return PixelNumber{value, pixelReadoutBlock(height), 1}.body().foregroundColor(colour);
  };
  // A single candidate needs no fitting container.
  if (heights.size() == 1) return lettering(heights.front()).reading();
  std::vector<View> choices;
  choices.reserve(heights.size() + 1);
  for (double height : heights) choices.push_back(lettering(height));
  // The fallback text comes last, after every pixel size, including the minimum.
  choices.push_back(pixelReadoutFallbackText(value, size, colour));
  // The design size is the largest lettering's own size, whichever choice ends up shown.
  const ui::Size design{pixelNumberWidth(value, pixelReadoutBlock(heights.front()), 1), heights.front()};
  return ui::ViewThatFits(std::move(choices), ui::Axes::horizontal).designSize(design).reading();
}

View PixelClockReadout::body() const {
  std::vector<View> items;
  for (const ClockRun& run : splitClockRuns(value)) {
    if (run.onGrid) {
      // Each grid run keeps the full size and minimum, and its own label is hidden because the
      // whole stack is labelled with the value below.
      items.push_back(PixelReadout{run.text, size, colour, minimumSize}.body().accessibilityHidden());
    } else {
      const ui::Font font{clockSuffixFontSize(size), ui::FontWeight::semibold, ui::FontDesign::monospaced};
      items.push_back(ui::Text(run.text)
                          .font(font)
                          .foregroundColor(colour.withOpacity(colour.opacity * 0.78))
                          .padding(ui::Edges::bottom, 2)
                          .accessibilityHidden());
    }
  }
  return ui::HStack(std::move(items), ui::VerticalAlignment::bottom, 4).reading().accessibilityLabel(value);
}

}  // namespace purrcast
