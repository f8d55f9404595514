#pragma once
// One bounded HTTP GET through libcurl: TLS verified, connect and overall timeouts, a cap on the
// body size, and cancellation that aborts the transfer as soon as stop is requested.
#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "weather/weather.h"

namespace purrcast::weather {

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"; never logged
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds totalTimeout{20000};
  std::size_t maximumBodyBytes = 4 * 1024 * 1024;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

using HttpResult = std::variant<HttpResponse, WeatherError>;

// Only http and https URLs are fetched; redirects are not followed.
HttpResult httpGet(const HttpRequest& request, std::stop_token stop);

// The error for a response whose status is not 2xx: 401 and 403 are unauthorised, the rest a
// service error carrying the status and a short excerpt of the body.
WeatherError statusError(const HttpResponse& response, std::string_view provider);

}  // namespace purrcast::weather
