/*
 * Serves weather from a file: it checks for cancellation, confirms a regular file, reads at most
 * one byte past a 4 MiB cap, and hands the text and the current time to the shared
 * weather-document parser.
 */
#include "weather/file_service.h"

#include <fstream>

#include "weather/weather_document.h"

namespace purrcast::weather {
namespace {

constexpr std::size_t kMaximumDocumentBytes = 4 * 1024 * 1024;

}  // namespace

WeatherResult FileWeatherService::weather(double, double, std::stop_token stop) const {
  if (stop.stop_requested()) return WeatherError{WeatherError::Kind::cancelled, "request cancelled"};
  std::error_code error;
  if (!std::filesystem::is_regular_file(path_, error)) {
    return WeatherError{WeatherError::Kind::unavailable, "no weather document at " + path_.string()};
  }
  std::ifstream file(path_, std::ios::binary);
  if (!file) return WeatherError{WeatherError::Kind::unavailable, "cannot read " + path_.string()};
  // Reads up to one byte more than the cap, so gcount shows whether the file is too large without
  // reading all of it. A file of exactly 4 MiB passes; one byte more is rejected as malformed.
  std::string text(kMaximumDocumentBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kMaximumDocumentBytes) {
    return WeatherError{WeatherError::Kind::malformed, path_.string() + " is larger than a weather document may be"};
  }
  return parseWeatherDocument(text, now());
}

}  // namespace purrcast::weather
