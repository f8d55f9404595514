#pragma once
// Square-pixel lettering views. Each PixelNumber or PixelText draws all its squares as one path
// filled once with the foreground style; its size is pure arithmetic, so readouts can offer
// several sizes to a fitting container cheaply.
//
//   ui::View temperature = PixelReadout{"21°", 44, ui::Color::white(), 30};
//   ui::View word = PixelText{"rain", 3, 1}.body().foregroundColor(ui::Color::black());
#include <optional>
#include <string>

#include "pixel/pixel_geometry.h"
#include "toolkit/view.h"

namespace purrcast {

// The 3x5 numeric set, with a one-column full stop and a smaller degree sign. Read aloud with
// "°" as " degrees".
struct PixelNumber {
  std::string text;
  double block = 4;
  double gap = 1;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The 5x7 text set, upper-cased, fixed pitch. Read aloud as the text was given.
struct PixelText {
  std::string text;
  double block = 2;
  double gap = 1;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// A numeric readout `size` points tall that steps down (by whole blocks, to no less than
// minimumSize) to fit the offered width; a value the numeric set cannot draw falls back to the
// system font.
struct PixelReadout {
  std::string value;
  double size = 44;
  ui::Color colour = ui::Color::white();
  std::optional<double> minimumSize;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// A clock or mixed readout: runs of numeric-set characters as PixelReadout, other runs ("AM")
// as small text, bottom-aligned 4 points apart.
struct PixelClockReadout {
  std::string value;
  double size = 44;
  ui::Color colour = ui::Color::white();
  std::optional<double> minimumSize;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The system-font stand-in of a readout whose value the numeric set cannot draw.
ui::View pixelReadoutFallbackText(const std::string& value, double size, const ui::Color& colour);

}  // namespace purrcast
