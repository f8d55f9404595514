/*
 * Chooses a quip list from weather inputs by fixed keyword and threshold rules, then draws one
 * line of it through randomIndex. conditionQuipList lower-cases the symbol name, tests substrings
 * in a fixed priority order and falls back to temperature bands, while humidity and cloud cover
 * use bands on fractions. Each quip function has a source-less overload that hands
 * currentRandomSource() to the one taking a source. pickLine returns a fixed string for an empty
 * list.
 */
#include "content/quips.h"

#include <string>

#include "content/artwork_rules.h"
#include "content/quip_lines.h"
#include "content/random_index.h"
#include "content/text_match.h"

namespace purrcast {
namespace {

// The empty check has to come first: randomIndex(0) returns 0, which is no valid index into an
// empty span.
std::string pickLine(std::span<const std::string_view> lines, std::string_view whenEmpty, RandomSource& source) {
  if (lines.empty()) return std::string(whenEmpty);
  return std::string(lines[randomIndex(lines.size(), source)]);
}

}  // namespace

std::span<const std::string_view> quipLines(QuipList list) { return detail::linesOf(list); }

std::span<const std::string_view> waitingForConditionLines() { return detail::waitingForCondition(); }

std::optional<QuipList> conditionQuipList(std::optional<std::string_view> symbolName,
                                          std::optional<bool> isDaylight, std::optional<int> temperature) {
  using detail::containsAny;
  if (!symbolName) return std::nullopt;
  // Lower-casing lets mixed-case symbol names match the lower-case keywords.
  const std::string symbol = detail::lowerCased(*symbolName);
  // An unknown daylight flag counts as day, so a symbol containing only "clear" picks sun rather
  // than night.
  const bool day = isDaylight.value_or(true);
  const bool clear = containsAny(symbol, {"clear"});
  // The first matching test wins, so the order decides names that hold several keywords:
  // "cloud.bolt.rain.fill" gives thunder before rain or cloud, and "cloud.sun.fill" gives sun
  // before cloud.
  if (containsAny(symbol, {"bolt", "thunder"})) return QuipList::thunder;
  if (containsAny(symbol, {"snow", "blizzard", "flurries", "sleet"})) return QuipList::snow;
  if (containsAny(symbol, {"rain", "drizzle"})) return QuipList::rain;
  if (containsAny(symbol, {"fog", "haze", "dust", "smoke"})) return QuipList::fog;
  if (containsAny(symbol, {"wind"})) return QuipList::wind;
  if (containsAny(symbol, {"sun"}) || (clear && day)) return QuipList::sun;
  if (containsAny(symbol, {"moon"}) || (clear && !day)) return QuipList::night;
  if (containsAny(symbol, {"cloud"})) return QuipList::cloud;
  if (containsAny(symbol, {"tornado", "cyclone"})) return QuipList::tornado;
  if (containsAny(symbol, {"humid", "tropical"})) return QuipList::humid;
  if (containsAny(symbol, {"ice", "frost"})) return QuipList::frost;
  if (containsAny(symbol, {"hail"})) return QuipList::hail;
  // Reached only when no keyword matched. Bands: 25 and above is hot, 15 to 24 warm, 5 to 14 cool,
  // below 5 cold; for example 14 gives cool and 15 gives warm.
  if (!temperature) return QuipList::loading;
  if (*temperature >= 25) return QuipList::hot;
  if (*temperature >= 15) return QuipList::warm;
  if (*temperature >= 5) return QuipList::cool;
  return QuipList::cold;
}

QuipList humidityQuipList(double humidity) {
  // The comparisons are strict, so a boundary value falls to the lower band: 0.75 gives muggy and
  // 0.4 gives dry.
  if (humidity > 0.75) return QuipList::humiditySticky;
  if (humidity > 0.6) return QuipList::humidityMuggy;
  if (humidity > 0.4) return QuipList::humidityPleasant;
  return QuipList::humidityDry;
}

QuipList cloudCoverQuipList(double cloudCover) {
  // Values that fall in no band below, negatives included, reach the overcast return at the end.
  const double percent = roundedPercent(cloudCover);
  if (percent >= 0 && percent <= 19) return QuipList::cloudClear;
  if (percent >= 20 && percent <= 49) return QuipList::cloudFew;
  if (percent >= 50 && percent <= 79) return QuipList::cloudCozy;
  if (percent >= 80 && percent <= 94) return QuipList::cloudVeryCloudy;
  return QuipList::cloudOvercast;
}

std::string conditionQuip(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                          std::optional<int> temperature, RandomSource& source) {
  const std::optional<QuipList> list = conditionQuipList(symbolName, isDaylight, temperature);
  // Without a list, a first coin showing false returns the third waiting line (half the time);
  // otherwise a second coin picks the first or second line (a quarter each). This needs at least
  // three waiting lines.
  if (!list) {
    const auto waiting = waitingForConditionLines();
    if (!fairCoin(source)) return std::string(waiting[2]);
    return std::string(fairCoin(source) ? waiting[0] : waiting[1]);
  }
  // The whiskers text is returned only if the chosen list holds no lines.
  return pickLine(quipLines(*list), "Consulting my whiskers...", source);
}

std::string conditionQuip(std::optional<std::string_view> symbolName, std::optional<bool> isDaylight,
                          std::optional<int> temperature) {
  return conditionQuip(symbolName, isDaylight, temperature, currentRandomSource());
}

std::string humidityQuip(double humidity, RandomSource& source) {
  return pickLine(quipLines(humidityQuipList(humidity)), "The air feels like... air.", source);
}

std::string humidityQuip(double humidity) { return humidityQuip(humidity, currentRandomSource()); }

std::string cloudCoverQuip(double cloudCover, RandomSource& source) {
  return pickLine(quipLines(cloudCoverQuipList(cloudCover)), "A curious amount of clouds.", source);
}

std::string cloudCoverQuip(double cloudCover) { return cloudCoverQuip(cloudCover, currentRandomSource()); }

}  // namespace purrcast
