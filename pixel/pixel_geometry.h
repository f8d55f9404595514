#pragma once
// The arithmetic of the pixel lettering: sizes and square positions as plain data, computed from
// the character count and the glyph tables without measuring any text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace purrcast {

struct PixelSquare {
  double x = 0;  // top-left corner, points from the lettering's top-left
  double y = 0;
  double side = 0;
  friend bool operator==(const PixelSquare&, const PixelSquare&) = default;
};

struct PixelLettering {
  double width = 0;
  double height = 0;
  std::vector<PixelSquare> squares;
};

// The pixel size of one character of the numeric set: block, except the degree sign's
// round(block x 0.58), never below 2 points.
double pixelNumberSquareSize(std::string_view character, double block);

double pixelNumberWidth(std::string_view text, double block, double gap);
double pixelNumberHeight(double block, double gap);
PixelLettering layoutPixelNumber(std::string_view text, double block, double gap);

// Text lettering is upper-cased first.
double pixelTextWidth(std::string_view text, double block, double gap);
double pixelTextHeight(double block, double gap);
PixelLettering layoutPixelText(std::string_view text, double block, double gap);

// Whether every character of value has a glyph in the numeric set.
bool fitsPixelNumberGrid(std::string_view value);

// The heights a readout offers, largest first: size, size - 5, ... down to no less than the
// minimum, and the minimum itself; only size when there is no minimum below it.
std::vector<double> pixelReadoutCandidateHeights(double size, std::optional<double> minimumSize);

// The block of the numeric lettering that is exactly height tall with a 1-point gap.
inline double pixelReadoutBlock(double height) { return (height - 4) / 5; }

// A clock value split into runs of numeric-set characters and other characters; spaces dropped.
struct ClockRun {
  std::string text;
  bool onGrid = false;
  friend bool operator==(const ClockRun&, const ClockRun&) = default;
};
std::vector<ClockRun> splitClockRuns(std::string_view value);

// The point size of the small text beside a clock's digits: round(size x 0.38), at least 9.
double clockSuffixFontSize(double size);

// What a screen reader says for numeric lettering: every "°" read as " degrees".
std::string pixelNumberAccessibilityLabel(std::string_view text);

}  // namespace purrcast
