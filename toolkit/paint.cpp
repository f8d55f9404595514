/*
 * Defines the named system colours and the rules that turn a Paint into a drawable value for one
 * colour scheme. resolvePaint replaces only the scheme-dependent alternatives (adaptive colours
 * and hierarchical styles) with concrete Colors and returns every other alternative unchanged.
 * representativeColor reduces any paint, gradients and materials included, to one Color. Gradients
 * are sampled by linear interpolation between neighbouring stops, which both Gradient constructors
 * produce.
 */
#include "toolkit/paint.h"

#include <type_traits>

namespace purrcast::ui {
namespace {
// Converts 0-255 channels to the 0-1 range of Color at full opacity, light values first and then
// dark; 255 becomes 1.0.
constexpr AdaptiveColor rgb255(int r, int g, int b, int darkR, int darkG, int darkB) {
  return AdaptiveColor{Color{r / 255.0, g / 255.0, b / 255.0, 1}, Color{darkR / 255.0, darkG / 255.0, darkB / 255.0, 1}};
}

// Interpolates each channel, opacity included: t = 0 gives a, t = 1 gives b and t = 0.5 the
// midpoint. t is not clamped.
Color mix(const Color& a, const Color& b, double t) {
  return Color{a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
               a.opacity + (b.opacity - a.opacity) * t};
}

// Expects stops in ascending location. Locations before the first stop or after the last take the
// end colours, and a gradient with no stops yields clear.
Color colorAt(const Gradient& gradient, double location) {
  const auto& stops = gradient.stops;
  if (stops.empty()) return Color::clear();
  if (location <= stops.front().location) return stops.front().color;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    // The first stop at or beyond location closes the bracketing pair; with black at 0 and white
    // at 1, location 0.5 gives span 1, t 0.5 and mid grey.
    if (location <= stops[i].location) {
      const double span = stops[i].location - stops[i - 1].location;
      // Two stops at the same location give a zero span; t = 1 then takes the later stop's colour
      // instead of dividing by zero.
      const double t = span > 0 ? (location - stops[i - 1].location) / span : 1;
      return mix(stops[i - 1].color, stops[i].color, t);
    }
  }
  return stops.back().color;
}
}  // namespace

namespace SystemColor {
// Each entry lists the light channels and then the dark ones.
const AdaptiveColor orange = rgb255(255, 149, 0, 255, 159, 10);
const AdaptiveColor yellow = rgb255(255, 204, 0, 255, 214, 10);
const AdaptiveColor red = rgb255(255, 59, 48, 255, 69, 58);
const AdaptiveColor green = rgb255(52, 199, 89, 48, 209, 88);
const AdaptiveColor blue = rgb255(0, 122, 255, 10, 132, 255);
const AdaptiveColor cyan = rgb255(50, 173, 230, 100, 210, 255);
const AdaptiveColor purple = rgb255(175, 82, 222, 191, 90, 242);
const AdaptiveColor pink = rgb255(255, 45, 85, 255, 55, 95);
const AdaptiveColor mint = rgb255(0, 199, 190, 99, 230, 226);
const AdaptiveColor teal = rgb255(48, 176, 199, 64, 200, 224);
const AdaptiveColor indigo = rgb255(88, 86, 214, 94, 92, 230);
const AdaptiveColor gray = rgb255(142, 142, 147, 142, 142, 147);
}  // namespace SystemColor

// Primary is opaque black or white. The lower levels share one base colour per scheme and differ
// only in opacity: 0.6, 0.3 and 0.18.
Color hierarchicalColor(HierarchicalStyle level, ColorScheme scheme) {
  const bool dark = scheme == ColorScheme::dark;
  switch (level) {
    case HierarchicalStyle::primary:
      return dark ? Color::white() : Color::black();
    case HierarchicalStyle::secondary:
      return dark ? Color{235 / 255.0, 235 / 255.0, 245 / 255.0, 0.6} : Color{60 / 255.0, 60 / 255.0, 67 / 255.0, 0.6};
    case HierarchicalStyle::tertiary:
      return dark ? Color{235 / 255.0, 235 / 255.0, 245 / 255.0, 0.3} : Color{60 / 255.0, 60 / 255.0, 67 / 255.0, 0.3};
    case HierarchicalStyle::quaternary:
      return dark ? Color{235 / 255.0, 235 / 255.0, 245 / 255.0, 0.18}
                  : Color{60 / 255.0, 60 / 255.0, 67 / 255.0, 0.18};
  }
  // Reached only if level holds a value outside the enumerators.
  return Color::black();
}

Gradient::Gradient(std::vector<Color> colors) {
  const std::size_t count = colors.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Spreads the colours evenly from 0 to 1, so three colours land at 0, 0.5 and 1. A single
    // colour sits at 0 and, through colorAt's clamping, fills every location.
    const double location = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
    stops.push_back({colors[i], location});
  }
}

// Stops are kept as given and not sorted, so callers must supply them in ascending location for
// colorAt to work.
Gradient::Gradient(std::vector<GradientStop> locatedStops) : stops(std::move(locatedStops)) {}

Paint resolvePaint(const Paint& paint, ColorScheme scheme) {
  // Only adaptive colours and hierarchical styles change. A Color, gradient or material comes back
  // as the same alternative, so the colours inside gradient stops are not resolved here.
  if (const auto* adaptive = std::get_if<AdaptiveColor>(&paint)) return adaptive->resolve(scheme);
  if (const auto* level = std::get_if<HierarchicalStyle>(&paint)) return hierarchicalColor(*level, scheme);
  return paint;
}

Color representativeColor(const Paint& paint, ColorScheme scheme) {
  return std::visit(
      [scheme](const auto& value) -> Color {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Color>) {
          return value;
        } else if constexpr (std::is_same_v<T, AdaptiveColor>) {
          return value.resolve(scheme);
        } else if constexpr (std::is_same_v<T, HierarchicalStyle>) {
          return hierarchicalColor(value, scheme);
        } else if constexpr (std::is_same_v<T, Material>) {
          // A material becomes a translucent tint scaled by its opacity, black at 0.3 × opacity in
          // dark and white at 0.4 × opacity in light; thickness is ignored.
          return scheme == ColorScheme::dark ? Color::black(0.3 * value.opacity) : Color::white(0.4 * value.opacity);
        } else {
          // The remaining alternatives, LinearGradient and RadialGradient, both sample at location
          // 0.5 whatever their start and end points or radii.
          return colorAt(value.gradient, 0.5);
        }
      },
      paint);
}

}  // namespace purrcast::ui
