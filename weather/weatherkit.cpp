/*
 * Fetches weather from the platform's REST service and reads its answer into a Weather. Each
 * request first obtains a developer token from a TokenSource and checks its characters. It then
 * sends a GET with the token as a bearer header. A status outside 200 to 299 becomes an error with
 * the token masked; otherwise the body goes to parseWeatherKitWeather. That parser reads current
 * conditions, the optional next-hour minutes and the hourly forecast in that order, and the first
 * bad field throws MalformedAnswer, which becomes a malformed error.
 */
#include "weather/weatherkit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "weather/condition_symbols.h"
#include "weather/http_client.h"
#include "weather/iso8601.h"
#include "weather/json_fields.h"

namespace purrcast::weather {
namespace {

using json_fields::MalformedAnswer;
using nlohmann::json;

// Bounds both the accepted token and the number of bytes read from a token file.
constexpr std::size_t kMaximumTokenBytes = 16 * 1024;

std::string coordinate(double degrees) {
  char text[32];
  // Five decimals, so 51.5 becomes "51.50000"; %f never uses exponent form in the path.
  std::snprintf(text, sizeof text, "%.5f", degrees);
  return text;
}

std::string trimmed(std::string text) {
  const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isBlank));
  // The reverse search finds the last non-blank character, and base() points just past it, so only
  // the tail after it is erased. An all-blank string is already empty after the first erase.
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isBlank).base(), text.end());
  return text;
}

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

Date dateMember(const json& object, std::string_view key) {
  const auto text = json_fields::stringMember(object, key);
  const auto date = parseIso8601(text);
  if (!date) throw MalformedAnswer("\"" + std::string(key) + "\" is not an ISO 8601 time");
  return *date;
}

CurrentWeather readCurrent(const json& root) {
  const json& current = json_fields::member(root, "currentWeather");
  CurrentWeather weather;
  weather.date = dateMember(current, "asOf");
  weather.temperature = {json_fields::numberMember(current, "temperature"), TemperatureUnit::celsius};
  weather.humidity = json_fields::fraction(json_fields::numberMember(current, "humidity"));
  weather.cloudCover = json_fields::fraction(json_fields::numberMember(current, "cloudCover"));
  weather.isDaylight = json_fields::booleanMember(current, "daylight");
  // isDaylight must be read before this line because the symbol depends on it.
  weather.symbolName = symbolForConditionCode(json_fields::stringMember(current, "conditionCode"), weather.isDaylight);
  return weather;
}

std::string kindWord(std::string kind) {
  kind = lowercased(std::move(kind));
  // Example: "Clear" becomes "none" and "Rain" becomes "rain".
  return kind == "clear" ? "none" : kind;
}

struct SummaryPeriod {
  Date start;
  std::optional<Date> end;
  std::string kind;
};

std::optional<std::vector<MinuteWeather>> readMinutes(const json& root) {
  const json* nextHour = json_fields::optionalMember(root, "forecastNextHour");
  if (nextHour == nullptr) return std::nullopt;  // not offered for this place
  std::vector<SummaryPeriod> periods;
  if (const json* summary = json_fields::optionalMember(*nextHour, "summary")) {
    if (!summary->is_array()) throw MalformedAnswer("\"summary\" is not an array");
    for (const json& period : *summary) {
      // A period without "endTime" is open-ended and covers every minute from its start onward.
      SummaryPeriod reading{dateMember(period, "startTime"), std::nullopt, kindWord(json_fields::stringMember(period, "condition"))};
      if (json_fields::optionalMember(period, "endTime")) reading.end = dateMember(period, "endTime");
      periods.push_back(std::move(reading));
    }
  }
  std::vector<MinuteWeather> minutes;
  for (const json& entry : json_fields::arrayMember(*nextHour, "minutes")) {
    MinuteWeather minute;
    minute.date = dateMember(entry, "startTime");
    minute.precipitationChance = json_fields::fraction(json_fields::numberMember(entry, "precipitationChance"));
    // Negative intensities are clamped to zero.
    minute.precipitationIntensity = std::max(0.0, json_fields::numberMember(entry, "precipitationIntensity"));
    // The first matching period in summary order wins. The start is inclusive and the end
    // exclusive, so a period from 12:00 to 12:20 does not cover the 12:20 minute.
    const auto covering = std::find_if(periods.begin(), periods.end(), [&](const SummaryPeriod& period) {
      return minute.date >= period.start && (!period.end || minute.date < *period.end);
    });
    if (covering != periods.end()) {
      minute.precipitationKind = covering->kind;
    } else {
      // With no summary, or no covering period, the kind follows the intensity: any positive value
      // gives "precipitation".
      minute.precipitationKind = minute.precipitationIntensity > 0 ? "precipitation" : "none";
    }
    minutes.push_back(std::move(minute));
  }
  return minutes;
}

std::vector<HourWeather> readHours(const json& root) {
  // The hourly block is read with member rather than optionalMember, so it is not treated as
  // optional here.
  const json& hourly = json_fields::member(root, "forecastHourly");
  std::vector<HourWeather> hours;
  for (const json& entry : json_fields::arrayMember(hourly, "hours")) {
    hours.push_back({dateMember(entry, "forecastStart"),
                     json_fields::fraction(json_fields::numberMember(entry, "precipitationChance")),
                     kindWord(json_fields::stringMember(entry, "precipitationType"))});
  }
  return hours;
}

}  // namespace

bool isPlausibleToken(std::string_view token) {
  // Only letters, digits and - _ . = pass, so the token cannot hold a space or line break that
  // would alter the Authorization header. Empty and over-long tokens fail.
  if (token.empty() || token.size() > kMaximumTokenBytes) return false;
  return std::all_of(token.begin(), token.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '=';
  });
}

TokenSource environmentTokenSource() {
  return [](std::string& problem) -> std::optional<std::string> {
    // The variable takes precedence over the file, and a set but empty variable counts as unset.
    if (const char* token = std::getenv("PURRCAST_WEATHERKIT_TOKEN"); token != nullptr && *token != '\0') {
      return trimmed(token);
    }
    const char* path = std::getenv("PURRCAST_WEATHERKIT_TOKEN_FILE");
    if (path == nullptr || *path == '\0') {
      problem = "no developer token: set PURRCAST_WEATHERKIT_TOKEN or PURRCAST_WEATHERKIT_TOKEN_FILE";
      return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      problem = "cannot read the token file named by PURRCAST_WEATHERKIT_TOKEN_FILE";
      return std::nullopt;
    }
    // Reading one byte past the limit shows whether the file exceeds it: gcount is then 16385, and
    // the token is refused.
    std::string token(kMaximumTokenBytes + 1, '\0');
    file.read(token.data(), static_cast<std::streamsize>(token.size()));
    token.resize(static_cast<std::size_t>(file.gcount()));
    if (token.size() > kMaximumTokenBytes) {
      problem = "the token file is too large to hold a token";
      return std::nullopt;
    }
    // An empty or all-blank file yields an empty token, which weather() then refuses as
    // implausible.
    return trimmed(std::move(token));
  };
}

WeatherKitService::WeatherKitService(std::string baseUrl, TokenSource tokens)
    : baseUrl_(std::move(baseUrl)), tokens_(std::move(tokens)) {
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

std::string WeatherKitService::requestUrl(double latitude, double longitude) const {
  return baseUrl_ + "/api/v1/weather/en/" + coordinate(latitude) + "/" + coordinate(longitude) +
         "?dataSets=currentWeather,forecastNextHour,forecastHourly&timezone=UTC";
}

WeatherResult WeatherKitService::weather(double latitude, double longitude, std::stop_token stop) const {
  std::string problem;
  // The source runs on every request, so a changed variable or file is picked up by the next one.
  // A null source leaves `problem` empty, and the default message is used.
  const auto token = tokens_ ? tokens_(problem) : std::nullopt;
  if (!token) return WeatherError{WeatherError::Kind::unauthorised, problem.empty() ? "no developer token" : problem};
  if (!isPlausibleToken(*token)) {
    return WeatherError{WeatherError::Kind::unauthorised, "the developer token is not a JWT"};
  }
  HttpRequest request;
  request.url = requestUrl(latitude, longitude);
  request.headers = {"Accept: application/json", "Authorization: Bearer " + *token};
  auto result = httpGet(request, std::move(stop));
  if (auto* error = std::get_if<WeatherError>(&result)) return *error;
  const auto& response = std::get<HttpResponse>(result);
  if (response.status < 200 || response.status > 299) {
    // The excerpt of an error body is quoted; a server that echoes the header must not leak it.
    auto error = statusError(response, "weatherkit");
    // The search restarts from the beginning after each replacement and repeats until the token no
    // longer occurs in the message.
    for (auto at = error.message.find(*token); at != std::string::npos; at = error.message.find(*token)) {
      error.message.replace(at, token->size(), "[token]");
    }
    return error;
  }
  return parseWeatherKitWeather(response.body);
}

WeatherResult parseWeatherKitWeather(std::string_view body) {
  const json root = json::parse(body, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return WeatherError{WeatherError::Kind::malformed, "weatherkit answer is not a JSON object"};
  }
  try {
    Weather weather;
    weather.current = readCurrent(root);
    weather.minuteForecast = readMinutes(root);
    weather.hourlyForecast = readHours(root);
    return weather;
  } catch (const MalformedAnswer& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("weatherkit answer: ") + problem.what()};
  } catch (const json::exception& problem) {
    return WeatherError{WeatherError::Kind::malformed, std::string("weatherkit answer: ") + problem.what()};
  }
}

}  // namespace purrcast::weather
