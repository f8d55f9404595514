/*
 * Holds the process-wide weather service behind a mutex, so threads can set and read it without
 * racing. It also converts temperatures to Celsius and names error kinds.
 */
#include "weather/weather.h"

#include <mutex>

namespace purrcast::weather {
namespace {

std::mutex serviceMutex;
std::shared_ptr<const WeatherService> processService;

}  // namespace

double Temperature::celsius() const {
  switch (unit) {
    case TemperatureUnit::celsius: return value;
    // Example: 212 °F gives (212 - 32) × 5 / 9 = 100 °C; 300 K gives 26.85 °C.
    case TemperatureUnit::fahrenheit: return (value - 32.0) * 5.0 / 9.0;
    case TemperatureUnit::kelvin: return value - 273.15;
  }
  return value;
}

std::string_view kindName(WeatherError::Kind kind) {
  switch (kind) {
    case WeatherError::Kind::network: return "network";
    case WeatherError::Kind::timedOut: return "timed-out";
    case WeatherError::Kind::cancelled: return "cancelled";
    case WeatherError::Kind::service: return "service";
    case WeatherError::Kind::unauthorised: return "unauthorised";
    case WeatherError::Kind::malformed: return "malformed";
    case WeatherError::Kind::unavailable: return "unavailable";
  }
  return "unknown";
}

std::shared_ptr<const WeatherService> currentWeatherService() {
  std::lock_guard lock(serviceMutex);
  // Returns a copy of the shared pointer, so the caller keeps its service alive even if another
  // thread replaces it.
  return processService;
}

void setCurrentWeatherService(std::shared_ptr<const WeatherService> service) {
  std::lock_guard lock(serviceMutex);
  processService = std::move(service);
}

}  // namespace purrcast::weather
