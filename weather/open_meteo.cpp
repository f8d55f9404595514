/*
 * Fetches the Open-Meteo forecast for a place and turns it into Weather. OpenMeteoService::weather
 * builds a URL for current conditions and two days of hourly precipitation with unix timestamps,
 * sends it through httpGet and maps answers outside 2xx to errors. parseOpenMeteoForecast then
 * reads the current block and the hourly series. The readers throw MalformedAnswer or json
 * exceptions, which are caught once at the end and returned as a malformed error.
 */
#include "weather/open_meteo.h"

#include <cstdio>

#include "weather/condition_symbols.h"
#include "weather/http_client.h"
#include "weather/json_fields.h"

namespace purrcast::weather {
namespace {

using json_fields::MalformedAnswer;
using nlohmann::json;

std::string coordinate(double degrees) {
  char text[32];
  // Always five decimals, so 51.5 becomes "51.50000".
  std::snprintf(text, sizeof text, "%.5f", degrees);
  return text;
}

std::string withoutTrailingSlash(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The unit comes from current_units.temperature_2m. When it is absent, Celsius is assumed. Any
// unit string other than the two known ones is an error rather than a guess.
TemperatureUnit temperatureUnit(const json& root) {
  const json* units = json_fields::optionalMember(root, "current_units");
  const json* unit = units ? json_fields::optionalMember(*units, "temperature_2m") : nullptr;
  if (unit == nullptr) return TemperatureUnit::celsius;  // the API's default
  if (!unit->is_string()) throw MalformedAnswer("temperature unit is not a string");
  const auto text = unit->get<std::string>();
  if (text == "°C") return TemperatureUnit::celsius;
  if (text == "°F") return TemperatureUnit::fahrenheit;
  throw MalformedAnswer("unknown temperature unit " + text);
}

CurrentWeather readCurrent(const json& root) {
  const json& current = json_fields::member(root, "current");
  CurrentWeather weather;
  weather.date = json_fields::numberMember(current, "time");
  weather.temperature = {json_fields::numberMember(current, "temperature_2m"), temperatureUnit(root)};
  // Percentages become clamped fractions: 85 becomes 0.85.
  weather.humidity = json_fields::fraction(json_fields::numberMember(current, "relative_humidity_2m") / 100.0);
  weather.cloudCover = json_fields::fraction(json_fields::numberMember(current, "cloud_cover") / 100.0);
  // is_day arrives as a number; any non-zero value counts as day.
  weather.isDaylight = json_fields::numberMember(current, "is_day") != 0;
  const double code = json_fields::numberMember(current, "weather_code");
  weather.symbolName = symbolForWmoCode(json_fields::code(code), weather.isDaylight);
  return weather;
}

// The value at `index` of an optional hourly series; none when the series or value is absent.
std::optional<double> seriesValue(const json& hourly, std::string_view key, std::size_t index) {
  const json* series = json_fields::optionalMember(hourly, key);
  if (series == nullptr) return std::nullopt;
  // at() throws json's out_of_range past the end of the series. readHours first checks that each
  // series matches time in length, so indexing by hour stays in range.
  const json& value = series->at(index);
  if (value.is_null()) return std::nullopt;
  return json_fields::number(value, key);
}

// Picks the kind in priority order. Rain and snowfall both above zero give "mixed". Otherwise the
// WMO code's kind wins when it has one; then any snowfall gives "snow", and rain or any
// precipitation gives "rain"; else "none". For example, rain 0.4, snowfall 0 and code 3 give
// "rain".
std::string hourKind(const json& hourly, std::size_t index) {
  const double rain = seriesValue(hourly, "rain", index).value_or(0);
  const double snowfall = seriesValue(hourly, "snowfall", index).value_or(0);
  if (rain > 0 && snowfall > 0) return "mixed";
  if (const auto code = seriesValue(hourly, "weather_code", index)) {
    const std::string kind = precipitationKindForWmoCode(json_fields::code(*code));
    if (!kind.empty()) return kind;
  }
  if (snowfall > 0) return "snow";
  if (rain > 0 || seriesValue(hourly, "precipitation", index).value_or(0) > 0) return "rain";
  return "none";
}

std::vector<HourWeather> readHours(const json& root) {
  const json& hourly = json_fields::member(root, "hourly");
  const json& times = json_fields::arrayMember(hourly, "time");
  // Every optional series that is present must be an array exactly as long as time, so seriesValue
  // can index any of them by the same hour.
  for (const char* key : {"precipitation_probability", "weather_code", "precipitation", "rain", "snowfall"}) {
    const json* series = json_fields::optionalMember(hourly, key);
    if (series == nullptr) continue;
    if (!series->is_array() || series->size() != times.size()) {
      throw MalformedAnswer(std::string("hourly \"") + key + "\" does not match the hours");
    }
  }
  // Probability is the only required series, because each hour's entry is built from it.
  if (json_fields::optionalMember(hourly, "precipitation_probability") == nullptr) {
    throw MalformedAnswer("missing hourly precipitation_probability");
  }
  std::vector<HourWeather> hours;
  hours.reserve(times.size());
  for (std::size_t index = 0; index < times.size(); ++index) {
    const double date = json_fields::number(times[index], "time");
    const auto probability = seriesValue(hourly, "precipitation_probability", index);
    // An hour whose probability is null is dropped, so the result can be shorter than time.
    if (!probability) continue;  // no chance known for this hour: nothing to report
    hours.push_back({date, json_fields::fraction(*probability / 100.0), hourKind(hourly, index)});
  }
  return hours;
}

}  // namespace

OpenMeteoService::OpenMeteoService(std::string baseUrl) : baseUrl_(withoutTrailingSlash(std::move(baseUrl))) {}

std::string OpenMeteoService::requestUrl(double latitude, double longitude) const {
  return baseUrl_ + "/v1/forecast?latitude=" + coordinate(latitude) + "&longitude=" + coordinate(longitude) +
         "&current=temperature_2m,relative_humidity_2m,cloud_cover,is_day,weather_code"
         "&hourly=precipitation_probability,weather_code,precipitation,rain,snowfall"
         "&forecast_days=2&timeformat=unixtime&timezone=auto";
}

WeatherResult OpenMeteoService::weather(double latitude, double longitude, std::stop_token stop) const {
  HttpRequest request;
  request.url = requestUrl(latitude, longitude);
  request.headers = {"Accept: application/json"};
  auto result = httpGet(request, std::move(stop));
  if (auto* error = std::get_if<WeatherError>(&result)) return *error;
  const auto& response = std::get<HttpResponse>(result);
  // Error bodies are parsed without exceptions. When they hold a string reason, it is reported,
  // cut to 200 characters, as a service error, even for 401 or 403. Otherwise statusError builds
  // the message.
  if (response.status < 200 || response.status > 299) {
    // Its errors carry {"error": true, "reason": "..."}.
    const auto parsed = json::parse(response.body, nullptr, false);
    if (parsed.is_object() && parsed.contains("reason") && parsed["reason"].is_string()) {
      return WeatherError{WeatherError::Kind::service,
                          "open-meteo answered HTTP " + std::to_string(response.status) + ": " +
                              parsed["reason"].get<std::string>().substr(0, 200)};
    }
    return statusError(response, "open-meteo");
  }
  return parseOpenMeteoForecast(response.body);
}

WeatherResult parseOpenMeteoForecast(std::string_view body) {
  // With exceptions off, invalid text yields a discarded value instead of throwing.
  const json root = json::parse(body, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return WeatherError{WeatherError::Kind::malformed, "open-meteo answer is not a JSON object"};
  }
  // A 2xx body can still carry "error": true, which is reported as a service error with its
  // reason, or just "error" when no string reason is given.
  if (const json* error = json_fields::optionalMember(root, "error"); error && error->is_boolean() && error->get<bool>()) {
    const json* reason = json_fields::optionalMember(root, "reason");
    return WeatherError{WeatherError::Kind::service,
                        "open-meteo: " + (reason && reason->is_string() ? reason->get<std::string>() : "error")};
  }
  try {
    Weather weather;
    weather.current = readCurrent(root);
    weather.hourlyForecast = readHours(root);
    return weather;
  } catch (const MalformedAnswer& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("open-meteo answer: ") + problem.what()};
  } catch (const json::exception& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("open-meteo answer: ") + problem.what()};
  }
}

}  // namespace purrcast::weather
