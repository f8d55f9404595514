/*
 * Turns weather readings into cat artwork asset names. conditionArtwork lowercases the symbol name
 * and hands it to conditionBaseName, which runs an ordered series of keyword tests. Humidity uses
 * fixed thresholds on the raw fraction, and cloud cover uses ranges on a rounded percentage. Every
 * result passes through forScheme, so each rule only picks the light-mode base name.
 */
#include "content/artwork_rules.h"

#include <cmath>

#include "content/text_match.h"

namespace purrcast {
namespace {

// Light mode returns the base unchanged; dark mode appends the suffix, so "cloud" becomes
// "cloud-white".
std::string forScheme(std::string_view base, ColorScheme scheme) {
  std::string name(base);
  if (scheme == ColorScheme::dark) name += "-white";
  return name;
}

// The order of the tests decides ties. Thunder beats rain, so "cloud.bolt.rain" gives "lightning".
// Snow beats rain, so a sleet symbol with "rain" in it gives "snow".
std::string_view conditionBaseName(std::string_view symbol, bool day) {
  using detail::containsAny;
  // Computed once because three of the following branches refine the wet case.
  const bool wet = containsAny(symbol, {"rain", "drizzle"});
  if (containsAny(symbol, {"bolt", "thunder"})) return "lightning";
  if (containsAny(symbol, {"snow", "blizzard", "flurries", "sleet"})) return "snow";
  // "cloud.sun.rain" gives "rain-sun". A wet symbol never reaches the later sun or moon tests.
  if (wet && containsAny(symbol, {"sun"})) return "rain-sun";
  if (wet && containsAny(symbol, {"moon"})) return "light-rain";
  if (wet) return "rain";
  if (containsAny(symbol, {"fog", "haze", "dust", "smoke"})) return "haze";
  if (containsAny(symbol, {"wind"})) return "windy";
  if (containsAny(symbol, {"sun"})) return "sunny";
  // Only in daytime does "clear" mean sunny; at night it falls through to "moon" two tests later.
  if (day && containsAny(symbol, {"clear"})) return "sunny";
  if (containsAny(symbol, {"moon"})) return "moon";
  if (containsAny(symbol, {"clear"})) return "moon";
  if (containsAny(symbol, {"cloud"})) return "cloud";
  // A symbol that matches no keyword still gets a picture, chosen by the day flag.
  return day ? "sunny" : "moon";
}

}  // namespace

// For example 0.245 gives 24.5, which rounds to 25; NaN stays NaN.
double roundedPercent(double fraction) { return std::round(fraction * 100); }

std::string conditionArtwork(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                             ColorScheme scheme) {
  // With no symbol at all, the plain cloud picture is used whatever the day flag.
  if (!symbolName) return forScheme("cloud", scheme);
  // The lowered copy is what every keyword test sees, so "Cloud.Sun" and "cloud.sun" pick the same
  // artwork.
  const std::string symbol = detail::lowerCased(*symbolName);
  return forScheme(conditionBaseName(symbol, isDaylight.value_or(true)), scheme);
}

std::string humidityArtwork(ColorScheme scheme, double humidity) {
  // The tests are strict, so exactly 0.7 counts as "ok" and exactly 0.5 counts as comfortable.
  if (humidity > 0.7) return forScheme("cat-humid-frazzled", scheme);
  if (humidity > 0.5) return forScheme("cat-humid-ok", scheme);
  return forScheme("cat-comfortable", scheme);
}

std::string cloudCoverArtwork(bool isDaylight, ColorScheme scheme, double cloudCover) {
  const double percent = roundedPercent(cloudCover);
  // The tests run on the rounded percent: 0.244 gives 24 (clear), 0.245 gives 25 (comfortable) and
  // 0.745 gives 75 (heavy). Negative values, values above 1 and NaN miss both ranges.
  if (percent >= 0 && percent <= 24) {
    return forScheme(isDaylight ? "premium-cat-clr-day" : "premium-cat-clr-night", scheme);
  }
  if (percent >= 25 && percent <= 74) return forScheme("cat-comfortable", scheme);
  // Everything outside 0 to 74, including NaN, ends here.
  return forScheme("pixelcat_heavy_clouds", scheme);
}

}  // namespace purrcast
