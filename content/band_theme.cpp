/*
 * Decides which stored theme strings count as band themes and maps each to its accent colour from
 * byte channel values.
 */
#include "content/band_theme.h"

namespace purrcast {
namespace {

// Converts 0-255 channel values to the 0-1 fractions Color::rgb takes, so 0xFF gives 1.0 and 0x00
// gives 0.0.
constexpr ui::Color byteColor(int red, int green, int blue) {
  return ui::Color::rgb(red / 255.0, green / 255.0, blue / 255.0);
}

}  // namespace

// Exact, case-sensitive string comparison against the five constants, so "acid cat" is not a band
// theme. Default Cat is one of the five.
bool isBandTheme(std::string_view theme) {
  return theme == band_theme::defaultCat || theme == band_theme::bandAcid || theme == band_theme::bandMnml ||
         theme == band_theme::bandHot || theme == band_theme::bandDeep;
}

ui::Color bandAccent(std::string_view theme) {
  if (theme == band_theme::bandAcid) return byteColor(0x39, 0xFF, 0x14);
  if (theme == band_theme::bandMnml) return byteColor(0x30, 0xD1, 0x58);
  if (theme == band_theme::bandHot) return byteColor(0xFF, 0x2D, 0x95);
  if (theme == band_theme::bandDeep) return byteColor(0xFF, 0x00, 0x6E);
  // Default Cat has no branch of its own and takes this fallback, the same as any unknown string.
  return byteColor(0xFF, 0x95, 0x00);
}

}  // namespace purrcast
