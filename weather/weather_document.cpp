/*
 * Converts a Weather to the project's JSON document and back. weatherDocument writes absolute
 * dates, an explicit unit and a null "minutes" when there is no minute forecast. It sets no
 * "datesRelativeToNow", so its dates read back unchanged. The parser turns shape and type problems
 * into a malformed WeatherError by catching both its own MalformedAnswer and the JSON library's
 * exceptions.
 */
#include "weather/weather_document.h"

#include "weather/json_fields.h"

namespace purrcast::weather {
namespace {

using json_fields::MalformedAnswer;
using nlohmann::json;

std::string_view unitName(TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::celsius: return "celsius";
    case TemperatureUnit::fahrenheit: return "fahrenheit";
    case TemperatureUnit::kelvin: return "kelvin";
  }
  // This line is reached only for a value outside the enumeration, and it matches the parser's
  // default.
  return "celsius";
}

TemperatureUnit unitNamed(const json& current) {
  const json* unit = json_fields::optionalMember(current, "temperatureUnit");
  // A missing unit means Celsius. Any other string, or a non-string value, is refused.
  if (unit == nullptr) return TemperatureUnit::celsius;
  if (*unit == "celsius") return TemperatureUnit::celsius;
  if (*unit == "fahrenheit") return TemperatureUnit::fahrenheit;
  if (*unit == "kelvin") return TemperatureUnit::kelvin;
  throw MalformedAnswer("unknown \"temperatureUnit\"");
}

}  // namespace

json weatherDocument(const Weather& weather) {
  json document;
  const auto& current = weather.current;
  document["current"] = {{"temperature", current.temperature.value},
                         {"temperatureUnit", unitName(current.temperature.unit)},
                         {"symbolName", current.symbolName},
                         {"isDaylight", current.isDaylight},
                         {"date", current.date},
                         {"humidity", current.humidity},
                         {"cloudCover", current.cloudCover}};
  if (weather.minuteForecast) {
    json minutes = json::array();
    for (const auto& minute : *weather.minuteForecast) {
      minutes.push_back({{"date", minute.date},
                         {"precipitationChance", minute.precipitationChance},
                         {"precipitationIntensity", minute.precipitationIntensity},
                         {"precipitationKind", minute.precipitationKind}});
    }
    document["minutes"] = std::move(minutes);
  } else {
    // A null value, rather than an absent key, records explicitly that there is no minute
    // forecast.
    document["minutes"] = nullptr;
  }
  json hours = json::array();
  for (const auto& hour : weather.hourlyForecast) {
    hours.push_back({{"date", hour.date},
                     {"precipitationChance", hour.precipitationChance},
                     {"precipitationKind", hour.precipitationKind}});
  }
  document["hours"] = std::move(hours);
  return document;
}

WeatherResult parseWeatherDocument(std::string_view text, Date now) {
  // With exceptions turned off, bad JSON yields a discarded value instead of throwing, and the
  // check below turns it into an error.
  const json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return WeatherError{WeatherError::Kind::malformed, "weather document is not a JSON object"};
  }
  try {
    const json* relative = json_fields::optionalMember(root, "datesRelativeToNow");
    if (relative != nullptr && !relative->is_boolean()) throw MalformedAnswer("\"datesRelativeToNow\" is not a boolean");
    // Example: with "datesRelativeToNow": true and now 1700000000, a date of -600 becomes
    // 1699999400. Otherwise the base is 0 and dates are taken as absolute.
    const double base = (relative != nullptr && relative->get<bool>()) ? now : 0.0;

    Weather weather;
    const json& current = json_fields::member(root, "current");
    weather.current.temperature = {json_fields::numberMember(current, "temperature"), unitNamed(current)};
    weather.current.symbolName = json_fields::stringMember(current, "symbolName");
    weather.current.isDaylight = json_fields::booleanMember(current, "isDaylight");
    weather.current.date = base + json_fields::numberMember(current, "date");
    // Humidity, cloud cover and chances go through json_fields::fraction, while precipitation
    // intensity is stored as given.
    weather.current.humidity = json_fields::fraction(json_fields::numberMember(current, "humidity"));
    weather.current.cloudCover = json_fields::fraction(json_fields::numberMember(current, "cloudCover"));

    if (const json* minutes = json_fields::optionalMember(root, "minutes")) {
      if (!minutes->is_array()) throw MalformedAnswer("\"minutes\" is not an array");
      // Emplacing before the loop makes an empty "minutes" array a present but empty minute
      // forecast, not an absent one.
      weather.minuteForecast.emplace();
      for (const json& entry : *minutes) {
        weather.minuteForecast->push_back({base + json_fields::numberMember(entry, "date"),
                                           json_fields::fraction(json_fields::numberMember(entry, "precipitationChance")),
                                           json_fields::numberMember(entry, "precipitationIntensity"),
                                           json_fields::stringMember(entry, "precipitationKind")});
      }
    }
    // "hours" is read with arrayMember rather than optionalMember, so unlike "minutes" it is not
    // optional here.
    for (const json& entry : json_fields::arrayMember(root, "hours")) {
      weather.hourlyForecast.push_back({base + json_fields::numberMember(entry, "date"),
                                        json_fields::fraction(json_fields::numberMember(entry, "precipitationChance")),
                                        json_fields::stringMember(entry, "precipitationKind")});
    }
    return weather;
  } catch (const MalformedAnswer& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("weather document: ") + problem.what()};
  } catch (const json::exception& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("weather document: ") + problem.what()};
  }
}

}  // namespace purrcast::weather
