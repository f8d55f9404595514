#pragma once
// The rain accent: a pixel droplet with a short timing text and, in larger sizes, a bar chart of
// the coming hour. Drawn by the photo widgets and the lock-screen views from a WidgetRainReading.
#include <optional>
#include <string>

#include "precip/rain_reading.h"
#include "toolkit/view.h"

namespace purrcast::precip {

// The droplet outline for a frame: a 5 × 7 bitmap, each run of set cells in a row one rectangle.
ui::Path pixelDropletPath(const ui::Rect& frame);
// The droplet as a shape (filled with the foreground unless filled otherwise).
ui::Shape PixelDroplet();

// Bar colour and height (points) of an intensity band, clamped to 0…3.
ui::Color rainBandColor(int band);
double rainBandHeight(int band);

struct RainAccentView {
  enum class Size { small, medium, large };
  enum class Background { photo, panel };

  WidgetRainReading reading;
  std::optional<std::string> widgetTheme;
  Size size = Size::small;
  Background background = Background::panel;

  // White on a panel; the photo widget style's accent of the theme on a photo.
  ui::Color tint() const;
  ui::View body() const;
};

// The 20 bars, bottom-aligned in a row 14 points high and 108.5 points wide.
ui::View RainBarChart(const std::vector<int>& buckets);

}  // namespace purrcast::precip
