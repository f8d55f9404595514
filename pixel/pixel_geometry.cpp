/*
 * Turns text into pixel-lettering geometry (overall width, height and one square per lit glyph
 * pixel) using only the glyph tables and arithmetic. The numeric set gives three columns to most
 * characters and one to the full stop, and draws the degree sign with smaller squares; the text
 * set uses a fixed five-column cell. Width functions and layout functions share the same advance
 * formulas, so a measured width always equals the laid-out width. The file also picks readout
 * heights, splits clock strings into runs, sizes clock suffixes and builds the spoken label.
 */
#include "pixel/pixel_geometry.h"

#include <algorithm>
#include <cmath>

#include "pixel/pixel_glyphs.h"

namespace purrcast {
namespace {

constexpr std::string_view kDegree = "\u00B0";

// The full stop is the only character narrowed to one column; every other character, including one
// with no glyph, counts as three.
int pixelNumberColumns(std::string_view character) { return character == "." ? 1 : 3; }

// Columns plus the gaps between them, with no trailing gap: three columns of 4-point squares with
// a 1-point gap give 3*4 + 2*1 = 14.
double drawnWidth(int columns, double side, double gap) { return columns * side + (columns - 1) * gap; }

// Glyph rows to squares; the leftmost of `columns` bits is column 0.
void addSquares(const PixelGlyph& glyph, int columns, double originX, double side, double pitch,
                std::vector<PixelSquare>& squares) {
  // Rows are laid out by pitch (square side plus gap) from y = 0, so smaller squares such as the
  // degree sign's also sit closer together and stay top-aligned.
  for (std::size_t row = 0; row < glyph.size(); ++row) {
    for (int column = 0; column < columns; ++column) {
      // For three columns, column 0 tests 0b100 and column 2 tests 0b001, so the highest used bit
      // lands on the left.
      const unsigned bit = 1U << (columns - 1 - column);
      if ((glyph[row] & bit) == 0) continue;
      squares.push_back({originX + column * pitch, static_cast<double>(row) * pitch, side});
    }
  }
}

}  // namespace

double pixelNumberSquareSize(std::string_view character, double block) {
  if (character != kDegree) return block;
  // With block 4 this gives round(2.32) = 2, and with block 8 it gives round(4.64) = 5; the floor
  // of 2 keeps the sign visible at tiny blocks.
  return std::max(std::round(block * 0.58), 2.0);
}

namespace {

double pixelNumberWidth(const std::vector<std::string>& characters, double block, double gap) {
  if (characters.empty()) return 0;
  // One block-plus-gap spacer between each pair of neighbours, none after the last: "21°" at block
  // 4, gap 1 gives 2*5 + 14 + 14 + 8 = 46.
  double width = static_cast<double>(characters.size() - 1) * (block + gap);
  for (const std::string& character : characters) {
    width += drawnWidth(pixelNumberColumns(character), pixelNumberSquareSize(character, block), gap);
  }
  return width;
}

}  // namespace

double pixelNumberWidth(std::string_view text, double block, double gap) {
  return pixelNumberWidth(graphemes(text), block, gap);
}

// Five rows of squares and four gaps between them.
double pixelNumberHeight(double block, double gap) { return 5 * block + 4 * gap; }

PixelLettering layoutPixelNumber(std::string_view text, double block, double gap) {
  const std::vector<std::string> characters = graphemes(text);
  PixelLettering lettering{pixelNumberWidth(characters, block, gap), pixelNumberHeight(block, gap), {}};
  const PixelGlyphMap& glyphs = pixelNumberGlyphs();
  double cursor = 0;
  for (const std::string& character : characters) {
    const double side = pixelNumberSquareSize(character, block);
    const int columns = pixelNumberColumns(character);
    // A character without a glyph draws nothing but still advances the cursor by three columns,
    // which matches the width already counted for it.
    if (auto found = glyphs.find(character); found != glyphs.end()) {
      // The full stop's dot sits in the middle column; shifting it one block left puts it at the
      // cursor so the stop takes a single column.
      const double shift = character == "." ? -(block + gap) : 0;
      addSquares(found->second, 3, cursor + shift, side, side + gap, lettering.squares);
    }
    // This advance equals that character's share of pixelNumberWidth, so the last character ends
    // exactly at lettering.width.
    cursor += drawnWidth(columns, side, gap) + block + gap;
  }
  return lettering;
}

double pixelTextWidth(std::string_view text, double block, double gap) {
  // Counted after upper-casing because that can change the number of characters, as when ß becomes
  // SS.
  const std::size_t count = graphemes(upperCased(text)).size();
  if (count == 0) return 0;
  // Each cell is 5 squares and 4 gaps wide, with a block-plus-gap spacer between cells: "RAIN" at
  // block 2, gap 1 gives 4*14 + 3*3 = 65.
  return static_cast<double>(count) * (5 * block + 4 * gap) + static_cast<double>(count - 1) * (block + gap);
}

double pixelTextHeight(double block, double gap) { return 7 * block + 6 * gap; }

PixelLettering layoutPixelText(std::string_view text, double block, double gap) {
  const std::vector<std::string> characters = graphemes(upperCased(text));
  PixelLettering lettering{0, pixelTextHeight(block, gap), {}};
  if (!characters.empty()) {
    const auto count = static_cast<double>(characters.size());
    // This repeats pixelTextWidth's formula on the already split characters, so the width does not
    // depend on a second upper-casing pass.
    lettering.width = count * (5 * block + 4 * gap) + (count - 1) * (block + gap);
  }
  const PixelGlyphMap& glyphs = pixelTextGlyphs();
  // Cell width plus one spacer: 14 + 3 = 17 at block 2, gap 1.
  const double advance = 6 * block + 5 * gap;
  for (std::size_t index = 0; index < characters.size(); ++index) {
    auto found = glyphs.find(characters[index]);
    // An unknown character leaves a blank cell, but its slot still counts toward the width and the
    // index-based positions.
    if (found == glyphs.end()) continue;
    addSquares(found->second, 5, static_cast<double>(index) * advance, block, block + gap, lettering.squares);
  }
  return lettering;
}

bool fitsPixelNumberGrid(std::string_view value) {
  const PixelGlyphMap& glyphs = pixelNumberGlyphs();
  // Empty text has no characters to reject, so it counts as fitting.
  for (const std::string& character : graphemes(value)) {
    if (!glyphs.contains(character)) return false;
  }
  return true;
}

std::vector<double> pixelReadoutCandidateHeights(double size, std::optional<double> minimumSize) {
  // Without a usable minimum strictly below size (none, equal, larger, or either value NaN or
  // infinite), the only candidate is size itself.
  if (!minimumSize || !(size > *minimumSize) || !std::isfinite(size) || !std::isfinite(*minimumSize)) return {size};
  // Blocks step down by whole points, so heights step down by 5 (size - 5 * step is the same as
  // 5 * (block - step) + 4, without the rounding). A tiny tolerance keeps an exactly reached
  // minimum from being lost or doubled.
  constexpr double kTolerance = 1e-9;
  std::vector<double> heights;
  // A readout never needs hundreds of sizes; the cap keeps absurd input from running away.
  constexpr int kMostSteps = 200;
  for (int step = 0; step < kMostSteps && size - 5 * step >= *minimumSize - kTolerance; ++step) {
    // Size 44 with minimum 30 yields 44, 39 and 34, then stops because 29 is below the minimum.
    heights.push_back(size - 5 * step);
  }
  // The first step always passes, so heights is never empty here; continuing the example, 34 is
  // not 30, so 30 is appended, giving {44, 39, 34, 30}.
  if (std::abs(heights.back() - *minimumSize) > kTolerance) {
    heights.push_back(*minimumSize);
  } else {
    // With minimum 34 the last step lands on it within tolerance and is overwritten with the exact
    // minimum, so it does not appear twice.
    heights.back() = *minimumSize;
  }
  return heights;
}

std::vector<ClockRun> splitClockRuns(std::string_view value) {
  const PixelGlyphMap& glyphs = pixelNumberGlyphs();
  std::vector<ClockRun> runs;
  for (const std::string& character : graphemes(value)) {
    // Spaces are dropped before grouping, so the characters on either side of a space can merge
    // into one run when they are on the same side of the grid.
    if (character == " ") continue;
    const bool onGrid = glyphs.contains(character);
    if (runs.empty() || runs.back().onGrid != onGrid) {
      runs.push_back({character, onGrid});
    } else {
      runs.back().text += character;
    }
  }
  return runs;
}

// Size 44 gives round(16.72) = 17; size 20 gives 8, which is raised to the floor of 9.
double clockSuffixFontSize(double size) { return std::max(std::round(size * 0.38), 9.0); }

std::string pixelNumberAccessibilityLabel(std::string_view text) {
  std::string label;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(kDegree, start);
    // With npos the count is npos, so substr takes the rest of the text; otherwise it takes the
    // slice up to the degree sign.
    label += text.substr(start, found == std::string_view::npos ? found : found - start);
    if (found == std::string_view::npos) break;
    label += " degrees";
    // Advances past the multi-byte sign, so a following sign is found on the next pass; "21°C"
    // reads as "21 degreesC".
    start = found + kDegree.size();
  }
  return label;
}

}  // namespace purrcast
