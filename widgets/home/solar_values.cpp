/*
 * Turns a sun-times entry into the strings and numbers the views print, always measuring against
 * the entry's own date. Every function first checks that both sunrise and sunset are present and
 * returns a fixed placeholder otherwise. The day length goes through a clamped truncation to whole
 * seconds so a corrupt difference still converts to an integer without overflow.
 */
#include "widgets/home/solar_values.h"

#include <cmath>
#include <cstdint>

namespace purrcast {
namespace {

bool hasBothTimes(const SolarEntry& entry) { return entry.sunrise.has_value() && entry.sunset.has_value(); }

// Whole seconds, truncated; differences beyond any real day are clamped so the conversion stays
// defined for corrupt stored values.
std::int64_t wholeSeconds(double seconds) {
  constexpr double kLimit = 1e15;
  // NaN has no integer value, so it counts as no length at all.
  if (std::isnan(seconds)) return 0;
  if (seconds > kLimit) return static_cast<std::int64_t>(kLimit);
  if (seconds < -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(seconds);
}

}  // namespace

bool isSolarDaytime(const SolarEntry& entry) {
  if (!hasBothTimes(entry)) return false;
  // Both ends are inclusive, so at exactly sunset this is still daytime while nextEventTitle
  // already reports "Sunrise".
  return entry.date >= *entry.sunrise && entry.date <= *entry.sunset;
}

std::string nextEventTitle(const SolarEntry& entry) {
  if (!hasBothTimes(entry)) return "Sun";
  if (entry.date < *entry.sunrise) return "Sunrise";
  if (entry.date < *entry.sunset) return "Sunset";
  return "Sunrise";
}

std::string solarTimeText(std::optional<Date> time, const ui::DateFormatContext& context) {
  if (!time) return "--:--";
  std::string text = ui::formatTimeShort(*time, context);
  return text.empty() ? "--:--" : text;
}

std::string nextEventTimeText(const SolarEntry& entry, const ui::DateFormatContext& context) {
  if (!hasBothTimes(entry)) return "--:--";
  if (entry.date < *entry.sunrise) return solarTimeText(entry.sunrise, context);
  if (entry.date < *entry.sunset) return solarTimeText(entry.sunset, context);
  // Past sunset the next event is tomorrow's sunrise, whose time the entry does not hold.
  return "Tomorrow";
}

std::string dayLengthText(const SolarEntry& entry) {
  if (!hasBothTimes(entry)) return "--h --m";
  // E.g. sunrise at 0 and sunset at 47,100 seconds give 13 hours and 300 seconds, "13h 5m"; a
  // difference of -3,700 gives "-1h -1m".
  std::int64_t seconds = wholeSeconds(*entry.sunset - *entry.sunrise);
  std::int64_t hours = seconds / 3600;            // truncates toward zero
  std::int64_t minutes = (seconds % 3600) / 60;   // keeps the sign of the difference
  return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

double daylightProgress(const SolarEntry& entry, double trackWidth) {
  if (!hasBothTimes(entry)) return 0;
  Date sunrise = *entry.sunrise;
  Date sunset = *entry.sunset;
  if (entry.date < sunrise) return 0;
  if (entry.date > sunset) return trackWidth;
  // Equal times would divide by zero; the negated comparison also rejects NaN.
  if (!(sunset > sunrise)) return 0;
  // Linear share of the track; e.g. halfway between sunrise and sunset on a 200-point track gives
  // 100.
  return trackWidth * (entry.date - sunrise) / (sunset - sunrise);
}

}  // namespace purrcast
