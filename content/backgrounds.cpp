/*
 * Builds the background views from the theme palettes. ThemedWidgetBackground and
 * PastelDreamscapeBackground wrap their gradient in an EnvironmentReader so the colour scheme is
 * read when the view is evaluated. HermesThemedBackground and LazyCatBackground build their fill
 * directly from their fields. The helper evenly turns any fixed palette container into the colour
 * vector a Gradient takes.
 */
#include "content/backgrounds.h"

#include <vector>

#include "toolkit/environment.h"

namespace purrcast {
namespace {

using ui::LinearGradient;
using ui::UnitPoint;
using ui::View;

// Copies any container with begin and end, such as a fixed-size palette array, into the vector the
// Gradient constructor takes.
template <typename Colors>
ui::Gradient evenly(const Colors& colors) {
  return ui::Gradient(std::vector<Color>(colors.begin(), colors.end()));
}

}  // namespace

View ThemedWidgetBackground::body() const {
  // The fields are copied into locals so that the closure captures values and holds no pointer
  // back to this struct.
  const std::optional<std::string> theme = widgetTheme;
  const bool day = isDaylight;
  // The scheme is taken from the environment at evaluation, so the same value renders light or
  // dark depending on where it is placed.
  return ui::EnvironmentReader([theme, day](const ui::Environment& environment) {
    return ui::ColorView(LinearGradient{evenly(themeGradientColors(theme, day, environment.colorScheme)),
                                        UnitPoint::topLeading, UnitPoint::bottomTrailing});
  });
}

View HermesThemedBackground::body() const {
  // The palette depends only on the theme and the day flag, so the colorScheme field plays no part
  // here.
  const GradientColors colors = hermesGradientColors(widgetTheme, isDaylight);
  if (!isWide) {
    return ui::ColorView(LinearGradient{evenly(colors), UnitPoint::topLeading, UnitPoint::bottomTrailing});
  }
  // Reads entries 0, 1 and 2, so the Hermes palette must hold at least three colours. The first is
  // dimmed to 0.9 opacity at the leading edge.
  const std::vector<Color> across = {colors[0].withOpacity(0.9), colors[1], colors[2]};
  // Black at 0.1 opacity fading to clear, which runs bottom to top in the view below.
  const std::vector<Color> veil = {Color::black(0.1), Color::clear()};
  return ui::ZStack({
      ui::ColorView(LinearGradient{across, UnitPoint::leading, UnitPoint::trailing}),
      ui::ColorView(LinearGradient{veil, UnitPoint::bottom, UnitPoint::top}),
  });
}

View LazyCatBackground::body() const { return ui::ColorView(lazyCatBackgroundColor(theme)); }

View PastelDreamscapeBackground::body() const {
  const bool day = isDaylight;
  return ui::EnvironmentReader([day](const ui::Environment& environment) {
    return ui::ColorView(LinearGradient{evenly(pastelDreamscapeColors(day, environment.colorScheme)),
                                        UnitPoint::topLeading, UnitPoint::bottomTrailing});
  });
}

}  // namespace purrcast
