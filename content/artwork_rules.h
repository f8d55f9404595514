#pragma once
// Which cat picture fits the weather. Pure functions returning asset names; in dark mode every
// name is its twin with "-white" appended.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "content/color_scheme.h"

namespace purrcast {

// From the weather service's condition symbol name. An absent day flag counts as day.
std::string conditionArtwork(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                             ColorScheme scheme);

// humidity is a fraction from 0 to 1.
std::string humidityArtwork(ColorScheme scheme, double humidity);

// cloudCover is a fraction from 0 to 1.
std::string cloudCoverArtwork(bool isDaylight, ColorScheme scheme, double cloudCover);

// Cat pictures of the classic widgets, in their fixed order.
inline constexpr std::array<std::string_view, 4> cuteCatWidgetImages = {"fang", "hermes", "catw3", "pixel08"};
inline constexpr std::array<std::string_view, 6> morvaCatImages = {"catw1", "fang", "catw3",
                                                                   "cheeky-new-image", "sap1", "sap7"};

// A fraction turned into a whole percentage, halves away from zero. NaN stays NaN so that it
// falls through every range test.
double roundedPercent(double fraction);

}  // namespace purrcast
