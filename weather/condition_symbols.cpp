/*
 * Maps the two providers' condition vocabularies onto one set of symbol names: numeric WMO codes
 * through switch statements, and the platform's text codes through a lowercased lookup table. Day
 * and night change only the clear and partly cloudy results, which get sun or moon variants. Every
 * other match ignores isDaylight. Input that matches nothing falls back to questionmark.circle, or
 * to an empty precipitation kind.
 */
#include "weather/condition_symbols.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace purrcast::weather {

// Codes 0 and 1 share a case, so mainly clear draws exactly like clear. Any code not listed, such
// as 4 or 50, falls to the default.
std::string symbolForWmoCode(int code, bool isDaylight) {
  switch (code) {
    case 0:
    case 1: return isDaylight ? "sun.max.fill" : "moon.stars.fill";
    case 2: return isDaylight ? "cloud.sun.fill" : "cloud.moon.fill";
    case 3: return "cloud.fill";
    case 45:
    case 48: return "cloud.fog.fill";
    case 51:
    case 53:
    case 55: return "cloud.drizzle.fill";
    case 56:
    case 57:
    case 66:
    case 67: return "cloud.sleet.fill";
    case 61:
    case 63:
    case 80:
    case 81: return "cloud.rain.fill";
    case 65:
    case 82: return "cloud.heavyrain.fill";
    case 71:
    case 73:
    case 75:
    case 77:
    case 85:
    case 86: return "cloud.snow.fill";
    case 95:
    case 96:
    case 99: return "cloud.bolt.rain.fill";
    default: return "questionmark.circle";
  }
}

// Thunderstorms are split here though they share one symbol above: 95 counts as rain, while 96 and
// 99 count as hail. Fog, cloud and clear codes give the empty string, which callers read as no
// kind.
std::string precipitationKindForWmoCode(int code) {
  switch (code) {
    case 51: case 53: case 55: case 61: case 63: case 65: case 80: case 81: case 82: case 95:
      return "rain";
    case 56: case 57: case 66: case 67:
      return "sleet";
    case 71: case 73: case 75: case 77: case 85: case 86:
      return "snow";
    case 96: case 99:
      return "hail";
    default:
      return "";
  }
}

std::string symbolForConditionCode(std::string_view conditionCode, bool isDaylight) {
  std::string code(conditionCode);
  // Lowercasing makes the match case-insensitive, so "MostlyClear" and "MOSTLYCLEAR" both become
  // "mostlyclear". Every key below must therefore be written in lower case or it can never match.
  // The cast through unsigned char keeps tolower defined for bytes above 127.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A function-local static, so the table is built once, on the first call, and reused by every
  // later call.
  static const std::map<std::string, std::string, std::less<>> fixed = {
      {"cloudy", "cloud.fill"},
      {"mostlycloudy", "cloud.fill"},
      {"foggy", "cloud.fog.fill"},
      {"fog", "cloud.fog.fill"},
      {"haze", "sun.haze.fill"},
      {"smoky", "sun.haze.fill"},
      {"smoke", "sun.haze.fill"},
      {"dust", "sun.haze.fill"},
      {"blowingdust", "sun.haze.fill"},
      {"drizzle", "cloud.drizzle.fill"},
      {"rain", "cloud.rain.fill"},
      {"showers", "cloud.rain.fill"},
      {"scatteredshowers", "cloud.rain.fill"},
      {"sunshowers", "cloud.rain.fill"},
      {"heavyrain", "cloud.heavyrain.fill"},
      {"freezingdrizzle", "cloud.sleet.fill"},
      {"freezingrain", "cloud.sleet.fill"},
      {"sleet", "cloud.sleet.fill"},
      {"wintrymix", "cloud.sleet.fill"},
      {"mixedrainandsleet", "cloud.sleet.fill"},
      {"mixedrainandsnow", "cloud.sleet.fill"},
      {"mixedsnowandsleet", "cloud.sleet.fill"},
      {"mixedrainfall", "cloud.sleet.fill"},
      {"snow", "cloud.snow.fill"},
      {"heavysnow", "cloud.snow.fill"},
      {"flurries", "cloud.snow.fill"},
      {"sunflurries", "cloud.snow.fill"},
      {"snowshowers", "cloud.snow.fill"},
      {"scatteredsnowshowers", "cloud.snow.fill"},
      {"blowingsnow", "cloud.snow.fill"},
      {"blizzard", "cloud.snow.fill"},
      {"hail", "cloud.hail.fill"},
      {"thunderstorms", "cloud.bolt.rain.fill"},
      {"isolatedthunderstorms", "cloud.bolt.rain.fill"},
      {"scatteredthunderstorms", "cloud.bolt.rain.fill"},
      {"severethunderstorm", "cloud.bolt.rain.fill"},
      {"strongstorms", "cloud.bolt.rain.fill"},
      {"breezy", "wind"},
      {"windy", "wind"},
      {"hurricane", "hurricane"},
      {"tropicalstorm", "hurricane"},
      {"tornado", "tornado"},
      {"frigid", "thermometer.snowflake"},
      {"hot", "thermometer.sun.fill"},
  };
  // Clear and partly cloudy are tested before the table because their symbol depends on
  // isDaylight, while the table holds only day-independent symbols.
  if (code == "clear" || code == "mostlyclear") return isDaylight ? "sun.max.fill" : "moon.stars.fill";
  if (code == "partlycloudy") return isDaylight ? "cloud.sun.fill" : "cloud.moon.fill";
  if (const auto found = fixed.find(code); found != fixed.end()) return found->second;
  return "questionmark.circle";
}

}  // namespace purrcast::weather
