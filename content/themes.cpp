/*
 * Maps a stored theme string to one of five internal themes, then returns fixed colour values for
 * the requested palette. The matchers differ: matchRaw compares exact identifiers,
 * matchWithoutQuotes removes double quotes first, and matchHermes also accepts the long display
 * labels. sharedNamedGradient supplies the kawaii, pink and neon green gradients to both the
 * classic and Hermes palettes, while each of those handles retro and standard itself. The accent
 * and lazy-cat colours compare the raw string directly and use no matcher.
 */
#include "content/themes.h"

#include <string>

namespace purrcast {
namespace {

// The transparent identifier has no case here, so it matches as standard.
enum class Theme { standard, pink, neonGreen, kawaii, retro };

constexpr Color rgb(double red, double green, double blue) { return Color::rgb(red, green, blue); }

// Exact identifier match; anything else is the standard theme.
Theme matchIdentifier(std::string_view value) {
  if (value == theme_id::pink) return Theme::pink;
  if (value == theme_id::neonGreen) return Theme::neonGreen;
  if (value == theme_id::kawaii) return Theme::kawaii;
  // Both retro identifiers select the same theme.
  if (value == theme_id::kawaiiRetro || value == theme_id::retro) return Theme::retro;
  return Theme::standard;
}

Theme matchRaw(std::optional<std::string_view> theme) {
  return theme ? matchIdentifier(*theme) : Theme::standard;
}

// The quadrant palettes forgive a value stored with its JSON quotes.
Theme matchWithoutQuotes(std::optional<std::string_view> theme) {
  // An absent value becomes the standard identifier. std::erase removes every double quote, not
  // only the outer ones, so a value stored as "\"pink\"" matches pink.
  std::string value(theme.value_or(theme_id::standard));
  std::erase(value, '"');
  return matchIdentifier(value);
}

Theme matchHermes(std::optional<std::string_view> theme) {
  if (!theme) return Theme::standard;
  // The labels are tested first and anything else goes on to identifier matching, so both "pink"
  // and its label give the pink theme.
  if (*theme == theme_label::kawaiiRetro) return Theme::retro;
  if (*theme == theme_label::kawaii) return Theme::kawaii;
  if (*theme == theme_label::pink) return Theme::pink;
  if (*theme == theme_label::neonGreen) return Theme::neonGreen;
  return matchIdentifier(*theme);
}

// Kawaii, pink and neon green are shared by the classic and Hermes gradients.
GradientColors sharedNamedGradient(Theme theme, bool day) {
  // Both callers handle retro and standard before they get here, so neither of them receives the
  // value-initialised array returned at the end.
  switch (theme) {
    case Theme::kawaii:
      return day ? GradientColors{rgb(1.0, 0.4, 0.9), rgb(0.5, 0.7, 1.0), rgb(0.7, 0.9, 1.0)}
                 : GradientColors{rgb(0.8, 0.3, 0.9), rgb(0.4, 0.5, 1.0), rgb(1.0, 0.5, 0.8)};
    case Theme::pink:
      return day ? GradientColors{rgb(1.0, 0.3, 0.6), rgb(1.0, 0.5, 0.8), rgb(1.0, 0.6, 0.9)}
                 : GradientColors{rgb(0.9, 0.2, 0.5), rgb(1.0, 0.4, 0.7), rgb(0.8, 0.3, 0.6)};
    case Theme::neonGreen:
      return day ? GradientColors{rgb(0.0, 1.0, 0.3), rgb(0.3, 1.0, 0.5), rgb(0.5, 1.0, 0.7)}
                 : GradientColors{rgb(0.0, 0.8, 0.3), rgb(0.2, 0.9, 0.4), rgb(0.4, 1.0, 0.6)};
    case Theme::retro:
    case Theme::standard:
      break;
  }
  return {};
}

}  // namespace

GradientColors themeGradientColors(std::optional<std::string_view> theme, bool isDaylight, ColorScheme scheme) {
  const Theme matched = matchRaw(theme);
  // Retro and the named themes ignore the colour scheme; only the standard palette below uses it,
  // choosing among four gradients by daylight and dark scheme.
  if (matched == Theme::retro) {
    return isDaylight ? GradientColors{rgb(1.0, 0.92, 0.68), rgb(1.0, 0.48, 0.1), rgb(0.95, 0.26, 0.26)}
                      : GradientColors{rgb(0.22, 0.28, 0.45), rgb(0.95, 0.22, 0.68), rgb(0.1, 0.88, 0.88)};
  }
  if (matched != Theme::standard) return sharedNamedGradient(matched, isDaylight);
  const bool dark = scheme == ColorScheme::dark;
  if (isDaylight) {
    return dark ? GradientColors{rgb(1.0, 0.6, 0.0), rgb(1.0, 0.8, 0.2), rgb(1.0, 0.5, 0.1)}
                : GradientColors{rgb(1.0, 0.7, 0.3), rgb(1.0, 0.85, 0.5), rgb(1.0, 0.6, 0.2)};
  }
  return dark ? GradientColors{rgb(0.3, 0.1, 0.5), rgb(0.5, 0.2, 0.8), rgb(0.2, 0.4, 0.7)}
              : GradientColors{rgb(0.5, 0.3, 0.7), rgb(0.6, 0.4, 0.8), rgb(0.4, 0.5, 0.9)};
}

GradientColors hermesGradientColors(std::optional<std::string_view> theme, bool isDaylight) {
  const Theme matched = matchHermes(theme);
  // Unlike the classic palette, the Hermes standard gradient depends only on daylight.
  switch (matched) {
    case Theme::retro:
      return isDaylight ? GradientColors{rgb(1.0, 0.95, 0.75), rgb(1.0, 0.58, 0.2), rgb(1.0, 0.35, 0.35)}
                        : GradientColors{rgb(0.35, 0.42, 0.6), rgb(1.0, 0.4, 0.8), rgb(0.3, 0.95, 0.95)};
    case Theme::standard:
      return isDaylight ? GradientColors{rgb(0.3, 0.7, 1.0), rgb(0.1, 0.85, 1.0), rgb(0.5, 0.8, 1.0)}
                        : GradientColors{rgb(0.15, 0.2, 0.45), rgb(0.1, 0.15, 0.35), rgb(0.2, 0.25, 0.5)};
    default:
      return sharedNamedGradient(matched, isDaylight);
  }
}

Color photoWidgetAccentColor(std::optional<std::string_view> theme) {
  // An exact comparison with no matcher: retro, kawaiiRetro, quoted values and an absent theme all
  // get the orange fallback.
  const std::string_view value = theme.value_or(theme_id::standard);
  if (value == theme_id::kawaii) return rgb(0.0, 1.0, 1.0);
  if (value == theme_id::pink) return rgb(1.0, 0.6, 0.8);
  if (value == theme_id::neonGreen) return rgb(0.0, 1.0, 0.3);
  return rgb(1.0, 0.5, 0.0);
}

std::vector<Color> humidityBackgroundColors(std::optional<std::string_view> theme) {
  // Retro returns four stops and every other theme three, so callers must accept a vector of
  // either length.
  switch (matchWithoutQuotes(theme)) {
    case Theme::kawaii: return {rgb(1.0, 0.3, 0.95), rgb(0.4, 0.65, 1.0), rgb(0.6, 0.85, 1.0)};
    case Theme::retro:
      return {rgb(0.3, 0.85, 1.0), rgb(0.2, 0.7, 0.95), rgb(0.4, 0.9, 1.0), rgb(0.25, 0.75, 0.98)};
    case Theme::pink: return {rgb(1.0, 0.15, 0.55), rgb(1.0, 0.35, 0.65), rgb(1.0, 0.5, 0.8)};
    case Theme::neonGreen: return {rgb(0.0, 0.85, 0.3), rgb(0.2, 0.95, 0.4), rgb(0.3, 1.0, 0.5)};
    case Theme::standard: break;
  }
  return {rgb(0.05, 0.35, 0.65), rgb(0.15, 0.45, 0.75), rgb(0.25, 0.55, 0.85)};
}

std::vector<Color> cloudBackgroundColors(std::optional<std::string_view> theme) {
  switch (matchWithoutQuotes(theme)) {
    case Theme::kawaii: return {rgb(0.5, 0.5, 1.0), rgb(0.65, 0.65, 1.0), rgb(0.75, 0.75, 1.0)};
    case Theme::retro:
      return {rgb(1.0, 0.96, 0.8), rgb(1.0, 0.72, 0.45), rgb(1.0, 0.85, 0.6), rgb(1.0, 0.9, 0.7)};
    case Theme::pink: return {rgb(0.85, 0.25, 0.65), rgb(1.0, 0.45, 0.75), rgb(1.0, 0.55, 0.8)};
    case Theme::neonGreen: return {rgb(0.2, 0.75, 0.4), rgb(0.35, 0.85, 0.5), rgb(0.45, 0.9, 0.6)};
    case Theme::standard: break;
  }
  return {rgb(0.35, 0.35, 0.45), rgb(0.45, 0.45, 0.55), rgb(0.55, 0.55, 0.65)};
}

Color lazyCatBackgroundColor(std::optional<std::string_view> theme) {
  // An absent optional compares unequal to any identifier, so it gets the last colour, as do pink
  // and retro.
  if (theme == theme_id::kawaii) return rgb(1.0, 0.95, 1.0);
  if (theme == theme_id::neonGreen) return rgb(0.95, 1.0, 0.95);
  return rgb(1.0, 0.9, 0.95);
}

std::array<Color, 4> pastelDreamscapeColors(bool isDaylight, ColorScheme scheme) {
  const bool dark = scheme == ColorScheme::dark;
  if (isDaylight) {
    return dark ? std::array{rgb(0.8, 0.4, 1.0), rgb(1.0, 0.5, 0.8), rgb(0.4, 0.8, 1.0), rgb(0.6, 1.0, 0.7)}
                : std::array{rgb(0.9, 0.6, 1.0), rgb(1.0, 0.7, 0.9), rgb(0.6, 0.9, 1.0), rgb(0.8, 1.0, 0.8)};
  }
  return dark ? std::array{rgb(0.5, 0.2, 0.8), rgb(0.7, 0.3, 0.6), rgb(0.2, 0.4, 0.8), rgb(0.3, 0.6, 0.5)}
              : std::array{rgb(0.7, 0.5, 0.9), rgb(0.9, 0.6, 0.8), rgb(0.5, 0.7, 0.9), rgb(0.6, 0.8, 0.7)};
}

}  // namespace purrcast
