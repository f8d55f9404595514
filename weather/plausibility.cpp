/*
 * Checks a parsed weather answer against fixed bounds before it is stored: the observation time
 * and each minute and hour date must lie in windows around `now`, the temperature in a wide range,
 * and fractions and intensities in their ranges. The first value that fails yields a malformed
 * error naming it, and later values are not examined; if none fails there is no error.
 */
#include "weather/plausibility.h"

#include <cstdio>
#include <string>

namespace purrcast::weather {
namespace {

// Enough digits to tell 1e300 from 1e3, without a line of them.
std::string shown(double value) {
  // %.6g keeps six significant digits and switches to exponent form for large values, so 1e300
  // prints as 1e+300 rather than 301 digits; 32 bytes hold any such output.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Both bounds are inclusive, and a NaN fails both comparisons, so it is never within range.
bool within(double value, double lowest, double highest) { return value >= lowest && value <= highest; }

WeatherError refused(const std::string& what) {
  return {WeatherError::Kind::malformed, "implausible answer: " + what};
}

bool isFraction(double value) { return within(value, 0, 1); }

}  // namespace

std::optional<WeatherError> implausibility(const Weather& weather, Date now) {
  const auto& current = weather.current;
  // Example: with now 10000 the window runs from 10000 - 10800 to 10000 + 3600, so observation
  // dates from -800 to 13600 pass.
  if (!within(current.date, now - kObservationMostBehindSeconds, now + kObservationMostAheadSeconds)) {
    return refused("the observation time " + shown(current.date) +
                   " is not within 3 hours before or 1 hour after now (" + shown(now) + ")");
  }
  const double celsius = current.temperature.celsius();
  if (!within(celsius, kLowestCelsius, kHighestCelsius)) {
    return refused("a temperature of " + shown(celsius) + " °C is outside -100 to 70 °C");
  }
  if (!isFraction(current.humidity)) {
    return refused("humidity " + shown(current.humidity) + " is not a fraction 0 to 1");
  }
  if (!isFraction(current.cloudCover)) {
    return refused("cloud cover " + shown(current.cloudCover) + " is not a fraction 0 to 1");
  }
  const auto forecastDate = [now](Date date) {
    return within(date, now - kForecastMostBehindSeconds, now + kForecastMostAheadSeconds);
  };
  // The minute checks run only when a minute forecast is present; an empty list passes.
  if (weather.minuteForecast) {
    for (const auto& minute : *weather.minuteForecast) {
      if (!forecastDate(minute.date)) {
        return refused("a forecast minute dated " + shown(minute.date) + " is not near now");
      }
      if (!isFraction(minute.precipitationChance)) {
        return refused("a minute's precipitation chance " + shown(minute.precipitationChance) +
                       " is not a fraction 0 to 1");
      }
      if (!within(minute.precipitationIntensity, 0, kHighestIntensity)) {
        return refused("a minute's precipitation intensity " + shown(minute.precipitationIntensity) +
                       " is outside 0 to 2500 mm/h");
      }
    }
  }
  for (const auto& hour : weather.hourlyForecast) {
    if (!forecastDate(hour.date)) {
      return refused("a forecast hour dated " + shown(hour.date) + " is not near now");
    }
    if (!isFraction(hour.precipitationChance)) {
      return refused("an hour's precipitation chance " + shown(hour.precipitationChance) +
                     " is not a fraction 0 to 1");
    }
  }
  return std::nullopt;
}

}  // namespace purrcast::weather
