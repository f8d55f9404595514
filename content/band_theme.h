#pragma once
// The band style: which stored band themes select it and their accent colours.
#include <string_view>

#include "toolkit/color.h"

namespace purrcast {

// The band theme values the application stores (exact, case-sensitive).
namespace band_theme {
inline constexpr std::string_view defaultCat = "Default Cat";
inline constexpr std::string_view bandAcid = "Acid Cat";
inline constexpr std::string_view bandMnml = "Minimal Cat";
inline constexpr std::string_view bandHot = "Hot Cat";
inline constexpr std::string_view bandDeep = "Deep Cat";
}  // namespace band_theme

bool isBandTheme(std::string_view theme);

// The theme's accent; #FF9500 for any value that is not a band theme.
ui::Color bandAccent(std::string_view theme);

// Band black and band grey (black at 0.62).
inline constexpr ui::Color bandBlack = ui::Color::black();
inline constexpr ui::Color bandGrey = ui::Color::black(0.62);

}  // namespace purrcast
