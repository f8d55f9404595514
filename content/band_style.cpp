/*
 * Assembles the band-style poster pieces from toolkit views. BandShoutBody and BandShoutWidget
 * frame caller content with shared padding on an accent container background; the widget version
 * stacks a black foot row beneath it. BandWord draws pixel capitals when every grapheme has a
 * pixel glyph and they fit, and otherwise falls back to heavy monospaced text. BandLabel,
 * BandVerdict and BandCell style the smaller texts, and BandCell stacks a BandLabel over a
 * PixelReadout.
 */
#include "content/band_style.h"

#include "pixel/pixel_geometry.h"
#include "pixel/pixel_glyphs.h"
#include "pixel/pixel_lettering.h"

namespace purrcast {
namespace {

using ui::View;

// Shared by both shout layouts and the foot row, so their content and foot items start at the same
// inset.
constexpr double kHorizontalPadding = 13;

// Unbounded in both directions, so the content takes the whole proposed area and sits at the
// leading edge.
ui::FlexibleFrame fillLeading() {
  ui::FlexibleFrame frame;
  frame.maxWidth = ui::kInfinity;
  frame.maxHeight = ui::kInfinity;
  frame.alignment = ui::Alignment::leading;
  return frame;
}

// Bounds only the width, so the height stays whatever the content or a later frame gives it.
ui::FlexibleFrame fullWidthLeading() {
  ui::FlexibleFrame frame;
  frame.maxWidth = ui::kInfinity;
  frame.alignment = ui::Alignment::leading;
  return frame;
}

// Tests each grapheme of the already uppercased text against the pixel glyph map. An empty string
// passes because the loop never runs.
bool allInTextGlyphs(const std::string& upper) {
  const PixelGlyphMap& glyphs = pixelTextGlyphs();
  for (const std::string& character : graphemes(upper)) {
    if (!glyphs.contains(character)) return false;
  }
  return true;
}

}  // namespace

View BandShoutBody::body() const {
  return content.frame(fillLeading())
      .padding(ui::Edges::horizontal, kHorizontalPadding)
      .padding(ui::Edges::vertical, 14)
      .containerBackground(accent);
}

View BandShoutWidget::body() const {
  // The row first spreads its items leading across the full width, then is fixed at 26 points
  // high, padded like the content, and given the black fill.
  const View footRow = ui::HStack(foot, ui::VerticalAlignment::center, 7)
                           .frame(fullWidthLeading())
                           .frame(std::nullopt, 26)
                           .padding(ui::Edges::horizontal, kHorizontalPadding)
                           .background(ui::Paint{bandBlack});
  // Zero spacing puts the foot strip directly under the content; the accent covers the whole
  // widget as its container background.
  return ui::VStack({content.frame(fillLeading()).padding(ui::Edges::horizontal, kHorizontalPadding), footRow},
                    ui::HorizontalAlignment::center, 0)
      .containerBackground(accent);
}

View BandLabel::body() const {
  return ui::Text(upperCased(text))
      .font(size, ui::FontWeight::semibold, ui::FontDesign::monospaced)
      .tracking(1.1)
      .foregroundColor(colour)
      .lineLimit(1)
      .minimumScaleFactor(0.7);
}

View BandWord::body() const {
  // Uppercased once, so the pixel path and the fallback show the same text.
  const std::string upper = upperCased(text);
  // The fallback font size follows the pixel block, so a block of 4 gives 24-point text.
  const View fallback = ui::Text(upper)
                            .font(6 * block, ui::FontWeight::heavy, ui::FontDesign::monospaced)
                            .tracking(0.5)
                            .foregroundColor(colour)
                            .lineLimit(1)
                            .minimumScaleFactor(0.6);
  // If even one grapheme has no pixel glyph, the pixel version is never built and only the text is
  // returned.
  if (!allInTextGlyphs(upper)) return fallback;
  // Pixel capitals are offered first. ViewThatFits moves to the text fallback when they are too
  // wide, testing only the horizontal axis.
  return ui::ViewThatFits({PixelText{upper, block, 1}.body().foregroundColor(colour), fallback}, ui::Axes::horizontal);
}

View BandVerdict::body() const {
  // The colour is band black at 0.82 opacity. fixedSize(false, true) lets the two allowed lines
  // take their full height while the width stays the proposed one.
  return ui::Text(text)
      .font(10, ui::FontWeight::medium, ui::FontDesign::monospaced)
      .foregroundColor(bandBlack.withOpacity(0.82))
      .lineLimit(2)
      .minimumScaleFactor(0.85)
      .fixedSize(false, true)
      .frame(fullWidthLeading());
}

View BandCell::body() const {
  // The readout comes first, and a unit, when present, follows on the same bottom-aligned row 3
  // points away.
  std::vector<View> reading = {PixelReadout{value, size, bandBlack, 14}};
  // The unit is lifted 1 point from the bottom of the row.
  if (unit) {
    reading.push_back(ui::Text(*unit)
                          .font(9, ui::FontWeight::semibold, ui::FontDesign::monospaced)
                          .foregroundColor(bandGrey)
                          .padding(ui::Edges::bottom, 1));
  }
  // The label uses band grey at 8 points, 3 points above the reading, with both left-aligned.
  return ui::VStack({BandLabel{label, bandGrey, 8}, ui::HStack(std::move(reading), ui::VerticalAlignment::bottom, 3)},
                    ui::HorizontalAlignment::leading, 3);
}

}  // namespace purrcast
