#pragma once
// Weather read from a JSON weather document on disk (see weather_document.h), for offline demos
// and tests. The file is read afresh on every request, so it can be edited between requests.
#include <filesystem>

#include "weather/weather.h"

namespace purrcast::weather {

class FileWeatherService final : public WeatherService {
 public:
  explicit FileWeatherService(std::filesystem::path path) : path_(std::move(path)) {}
  // The place is ignored: the document describes one place.
  WeatherResult weather(double latitude, double longitude, std::stop_token stop) const override;
  std::string name() const override { return "file"; }

 private:
  std::filesystem::path path_;
};

}  // namespace purrcast::weather
