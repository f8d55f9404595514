#pragma once
// Colour palettes of the widget themes. Every palette is a pure function of its inputs; a missing
// or unknown theme selects the standard palette.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "content/color_scheme.h"
#include "toolkit/color.h"

namespace purrcast {

using ui::Color;

// The identifiers the application stores as the widget theme (exact, case-sensitive).
namespace theme_id {
inline constexpr std::string_view standard = "default";
inline constexpr std::string_view pink = "pink";
inline constexpr std::string_view neonGreen = "neonGreen";
inline constexpr std::string_view kawaii = "kawaii";
inline constexpr std::string_view kawaiiRetro = "kawaiiRetro";
inline constexpr std::string_view retro = "retro";
inline constexpr std::string_view transparent = "transparent";
}  // namespace theme_id

// The long display labels of the named themes, as the application's theme list titles them.
// The Hermes palette accepts these as well as the identifiers.
namespace theme_label {
inline constexpr std::string_view kawaiiRetro = "Kawaii Cat Retro (Retro Sunset)";
inline constexpr std::string_view kawaii = "Kawaii Cat (Pastel Neon)";
inline constexpr std::string_view pink = "Pink Cat (Bubblegum Pink)";
inline constexpr std::string_view neonGreen = "Neon Green Cat (Electric Lime)";
}  // namespace theme_label

using GradientColors = std::array<Color, 3>;

// Background gradient of the classic and sun-times widgets (top-leading to bottom-trailing).
GradientColors themeGradientColors(std::optional<std::string_view> theme, bool isDaylight, ColorScheme scheme);

// Background gradient of the Hermes widget; the colour scheme plays no part.
GradientColors hermesGradientColors(std::optional<std::string_view> theme, bool isDaylight);

// The accent colour of the photo widget style (also the rain accent on photo backgrounds).
Color photoWidgetAccentColor(std::optional<std::string_view> theme);

// Quadrant widget gradients: three colours, four for the retro theme. Surrounding double quotes
// in the stored value are ignored.
std::vector<Color> humidityBackgroundColors(std::optional<std::string_view> theme);
std::vector<Color> cloudBackgroundColors(std::optional<std::string_view> theme);

// The flat colour of the lazy-cat widget.
Color lazyCatBackgroundColor(std::optional<std::string_view> theme);

// The pastel gradient of the side-cat widget (four stops); it takes no theme.
std::array<Color, 4> pastelDreamscapeColors(bool isDaylight, ColorScheme scheme);

}  // namespace purrcast
