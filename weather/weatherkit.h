#pragma once
// The phone platform's weather REST service: current weather, the next-hour minutes (only in
// some regions) and the hourly forecast, authorised by a signed developer token (a JWT).
//
// The token is read when a request is made, from PURRCAST_WEATHERKIT_TOKEN or else from the file
// named by PURRCAST_WEATHERKIT_TOKEN_FILE. It only ever goes into the Authorization header: no
// message, error or log carries it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "weather/weather.h"

namespace purrcast::weather {

inline constexpr std::string_view kWeatherKitBaseUrl = "https://weatherkit.apple.com";

// A token, or none with the reason (which never contains the token) in `problem`.
using TokenSource = std::function<std::optional<std::string>(std::string& problem)>;
TokenSource environmentTokenSource();

class WeatherKitService final : public WeatherService {
 public:
  explicit WeatherKitService(std::string baseUrl = std::string(kWeatherKitBaseUrl),
                             TokenSource tokens = environmentTokenSource());
  WeatherResult weather(double latitude, double longitude, std::stop_token stop) const override;
  std::string name() const override { return "weatherkit"; }

  std::string requestUrl(double latitude, double longitude) const;

 private:
  std::string baseUrl_;
  TokenSource tokens_;
};

// Reads an answer. A minute's kind is the condition of the summary period that covers it
// ("clear" reads as "none"); without one it is "precipitation" when the intensity is above zero,
// else "none". An hour's "clear" kind reads as "none"; other kinds are kept lower-cased.
WeatherResult parseWeatherKitWeather(std::string_view body);

// A token is sent only if it looks like a JWT: base64url pieces joined by dots.
bool isPlausibleToken(std::string_view token);

}  // namespace purrcast::weather
