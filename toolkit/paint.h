#pragma once
// What shapes are filled and stroked with: colours, gradients and frosted-glass materials.
#include <optional>
#include <variant>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/families.h"

namespace purrcast::ui {

// A colour that differs between the light and the dark scheme (the phone's named system colours).
struct AdaptiveColor {
  Color light;
  Color dark;
  Color resolve(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
  friend bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};

// The phone's named system colours, light and dark values.
namespace SystemColor {
extern const AdaptiveColor orange;
extern const AdaptiveColor yellow;
extern const AdaptiveColor red;
extern const AdaptiveColor green;
extern const AdaptiveColor blue;
extern const AdaptiveColor cyan;
extern const AdaptiveColor purple;
extern const AdaptiveColor pink;
extern const AdaptiveColor mint;
extern const AdaptiveColor teal;
extern const AdaptiveColor indigo;
extern const AdaptiveColor gray;
}  // namespace SystemColor

// Text colours by hierarchy level; resolved per colour scheme (primary: black or white).
enum class HierarchicalStyle { primary, secondary, tertiary, quaternary };
Color hierarchicalColor(HierarchicalStyle level, ColorScheme scheme);

// A point in a rectangle's unit space: (0, 0) top leading, (1, 1) bottom trailing.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;
  static const UnitPoint topLeading, top, topTrailing, leading, center, trailing, bottomLeading,
      bottom, bottomTrailing;
  friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
};
inline const UnitPoint UnitPoint::topLeading{0, 0};
inline const UnitPoint UnitPoint::top{0.5, 0};
inline const UnitPoint UnitPoint::topTrailing{1, 0};
inline const UnitPoint UnitPoint::leading{0, 0.5};
inline const UnitPoint UnitPoint::center{0.5, 0.5};
inline const UnitPoint UnitPoint::trailing{1, 0.5};
inline const UnitPoint UnitPoint::bottomLeading{0, 1};
inline const UnitPoint UnitPoint::bottom{0.5, 1};
inline const UnitPoint UnitPoint::bottomTrailing{1, 1};

struct GradientStop {
  Color color;
  double location = 0;  // 0 to 1
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
  std::vector<GradientStop> stops;
  Gradient() = default;
  // Evenly spaced colours (one colour fills everything).
  Gradient(std::vector<Color> colors);  // NOLINT(google-explicit-constructor): reads like SwiftUI
  Gradient(std::vector<GradientStop> locatedStops);  // NOLINT(google-explicit-constructor)
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct LinearGradient {
  Gradient gradient;
  UnitPoint startPoint = UnitPoint::topLeading;
  UnitPoint endPoint = UnitPoint::bottomTrailing;
  friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// Circles around `center`; radii are in points.
struct RadialGradient {
  Gradient gradient;
  UnitPoint center = UnitPoint::center;
  double startRadius = 0;
  double endRadius = 100;
  friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

enum class MaterialThickness { ultraThin, thin, regular, thick };

// Frosted glass: a blur of what is drawn behind plus a light tint.
struct Material {
  MaterialThickness thickness = MaterialThickness::thin;
  double opacity = 1;
  static Material ultraThin(double opacity = 1) { return {MaterialThickness::ultraThin, opacity}; }
  static Material thin(double opacity = 1) { return {MaterialThickness::thin, opacity}; }
  static Material regular(double opacity = 1) { return {MaterialThickness::regular, opacity}; }
  static Material thick(double opacity = 1) { return {MaterialThickness::thick, opacity}; }
  friend bool operator==(const Material&, const Material&) = default;
};

// Anything a shape can be filled or stroked with, or text coloured with.
using Paint = std::variant<Color, AdaptiveColor, HierarchicalStyle, LinearGradient, RadialGradient, Material>;

// Scheme-dependent paints resolved to concrete ones (AdaptiveColor / HierarchicalStyle -> Color).
Paint resolvePaint(const Paint& paint, ColorScheme scheme);
// A single colour standing for a paint (gradients give their middle colour; materials a tint).
Color representativeColor(const Paint& paint, ColorScheme scheme);

}  // namespace purrcast::ui
