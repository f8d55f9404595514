/*
 * Turns a service text of the form NAME or NAME=ARGUMENT into a shared service or an error
 * message, and takes that text from the command line or the environment. The text is split at its
 * first '=', so a URL argument may itself contain '='.
 */
#include "weather/service_choice.h"

#include <cstdlib>

#include "weather/file_service.h"
#include "weather/open_meteo.h"
#include "weather/weatherkit.h"

namespace purrcast::weather {
namespace {

bool isHttpUrl(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

ServiceChoice chooseWeatherService(std::string_view text) {
  const auto equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const bool hasArgument = equals != std::string_view::npos;
  const std::string argument(hasArgument ? text.substr(equals + 1) : std::string_view());

  // "none=..." is not accepted and falls through to the unknown-service error, as does an empty
  // text.
  if (name == "none" && !hasArgument) return {};
  if (name == "open-meteo" || name == "weatherkit") {
    // An empty argument, as in "open-meteo=", fails this check instead of falling back to the
    // default URL.
    if (hasArgument && !isHttpUrl(argument)) {
      return {nullptr, "the base URL of " + std::string(name) + " must start with http:// or https://"};
    }
    if (name == "open-meteo") {
      return {std::make_shared<OpenMeteoService>(hasArgument ? argument : std::string(kOpenMeteoBaseUrl)), std::nullopt};
    }
    return {std::make_shared<WeatherKitService>(hasArgument ? argument : std::string(kWeatherKitBaseUrl)), std::nullopt};
  }
  if (name == "file") {
    if (argument.empty()) return {nullptr, "file= needs the path of a weather document"};
    return {std::make_shared<FileWeatherService>(argument), std::nullopt};
  }
  return {nullptr, "unknown weather service \"" + std::string(text) +
                       "\" (use none, open-meteo[=URL], weatherkit[=URL] or file=PATH)"};
}

ServiceChoice chooseConfiguredWeatherService(const std::optional<std::string>& commandLine) {
  if (commandLine) return chooseWeatherService(*commandLine);
  // An empty PURRCAST_WEATHER counts as unset, but an empty command-line value is passed on and
  // reported as unknown.
  if (const char* environment = std::getenv("PURRCAST_WEATHER"); environment != nullptr && *environment != '\0') {
    return chooseWeatherService(std::string_view(environment));
  }
  return {};
}

}  // namespace purrcast::weather
