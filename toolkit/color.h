#pragma once
// sRGB colours with opacity, components from 0 to 1.
#include <string_view>

namespace purrcast::ui {

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  static constexpr Color rgb(double red, double green, double blue, double opacity = 1) {
    return Color{red, green, blue, opacity};
  }
  static constexpr Color white(double opacity = 1) { return Color{1, 1, 1, opacity}; }
  static constexpr Color black(double opacity = 1) { return Color{0, 0, 0, opacity}; }
  static constexpr Color clear() { return Color{0, 0, 0, 0}; }
  // "#RRGGBB" or "RRGGBB" (also with a trailing "AA"); anything unparsable gives opaque black.
  static Color hex(std::string_view text);

  constexpr Color withOpacity(double newOpacity) const { return Color{red, green, blue, newOpacity}; }
  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace purrcast::ui
