#pragma once
// The weather service as the extension sees it: current weather, an optional minute forecast and
// an hourly forecast for one place, or a failure. Providers (Open-Meteo, the phone platform's
// REST service, a JSON file) implement WeatherService; the host picks one for the process.
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "timeline/clock.h"

namespace purrcast::weather {

enum class TemperatureUnit { celsius, fahrenheit, kelvin };

struct Temperature {
  double value = 0;
  TemperatureUnit unit = TemperatureUnit::celsius;

  double celsius() const;
  bool operator==(const Temperature&) const = default;
};

struct CurrentWeather {
  Temperature temperature;
  std::string symbolName;  // e.g. "sun.max.fill", "cloud.rain.fill"
  bool isDaylight = false;
  Date date = 0;            // observation time
  double humidity = 0;      // fraction 0 to 1
  double cloudCover = 0;    // fraction 0 to 1

  bool operator==(const CurrentWeather&) const = default;
};

struct MinuteWeather {
  Date date = 0;
  double precipitationChance = 0;     // fraction 0 to 1
  double precipitationIntensity = 0;  // as the provider delivers it (mm/h)
  std::string precipitationKind;      // "none", "rain", "snow", "sleet", "hail", "mixed", ...

  bool operator==(const MinuteWeather&) const = default;
};

struct HourWeather {
  Date date = 0;
  double precipitationChance = 0;  // fraction 0 to 1
  std::string precipitationKind;

  bool operator==(const HourWeather&) const = default;
};

struct Weather {
  CurrentWeather current;
  std::optional<std::vector<MinuteWeather>> minuteForecast;  // only where the provider has one
  std::vector<HourWeather> hourlyForecast;

  bool operator==(const Weather&) const = default;
};

struct WeatherError {
  enum class Kind {
    network,        // no connection, DNS, TLS
    timedOut,       // the transfer or the refresh deadline ran out
    cancelled,      // the caller gave up
    service,        // the service answered with an error status
    unauthorised,   // missing or rejected credentials
    malformed,      // the answer is not what the provider promises
    unavailable,    // no service configured
  };
  Kind kind = Kind::network;
  std::string message;  // for people; never carries credentials

  bool operator==(const WeatherError&) const = default;
};

std::string_view kindName(WeatherError::Kind kind);

// Exactly one of the two.
using WeatherResult = std::variant<Weather, WeatherError>;

inline bool succeeded(const WeatherResult& result) { return std::holds_alternative<Weather>(result); }

class WeatherService {
 public:
  virtual ~WeatherService() = default;
  // Blocks until the weather is fetched, the request fails, or `stop` is requested (then it
  // returns a cancelled error promptly). Safe to call from several threads at once.
  virtual WeatherResult weather(double latitude, double longitude, std::stop_token stop) const = 0;
  // A short name for messages, e.g. "open-meteo".
  virtual std::string name() const = 0;
};

// The process-wide service the refresh uses by default. The host sets it from --weather;
// without one, every fetch fails as unavailable. Thread-safe.
std::shared_ptr<const WeatherService> currentWeatherService();
void setCurrentWeatherService(std::shared_ptr<const WeatherService> service);

}  // namespace purrcast::weather
