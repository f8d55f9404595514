// `weather` and `refresh`: ask the configured weather service directly, or run the stale-snapshot
// refresh on the stored location and show what it wrote.
#include <CLI/CLI.hpp>
#include <future>
#include <iostream>
#include <optional>

#include "host/host_options.h"
#include "host/json_output.h"
#include "refresh/refresh.h"
#include "store/store_json.h"
#include "store/suite.h"
#include "weather/weather.h"
#include "weather/weather_document.h"

namespace purrcast::host {
namespace {

// Degrees, in the order the weather service and refreshSnapshot take them.
struct Location {
  double latitude;
  double longitude;
};

// The stored location, or a usage error when the snapshot has none (0 means none).
Location storedLocation() {
  // Opened with plain open(), unlike the store commands, which check the suite for damage first.
  auto suite = store::Suite::open(store::kAppGroupIdentifier);
  if (!suite) throw CommandError(kFailure, "no shared suite (run `purrcast-widgets store demo` to create one)");
  // Zero is the "none" marker, so a stored location lying exactly on the equator or the prime
  // meridian is also refused.
  Location location{suite->real("latitude"), suite->real("longitude")};
  if (location.latitude == 0 || location.longitude == 0) {
    throw CommandError(kUsage, "no location stored (\"latitude\" and \"longitude\" must both be non-zero)");
  }
  return location;
}

// The service chosen by --weather or PURRCAST_WEATHER. Having none configured is a usage error.
std::shared_ptr<const weather::WeatherService> configuredService() {
  auto service = weather::currentWeatherService();
  if (!service) {
    throw CommandError(kUsage, "no weather service: pass --weather (open-meteo, weatherkit, file=PATH) or set "
                               "PURRCAST_WEATHER");
  }
  return service;
}

// The shape shared by every failure in the refresh report, for example {"kind": KIND, "message":
// TEXT}.
nlohmann::json errorJson(const weather::WeatherError& error) {
  return {{"kind", std::string(weather::kindName(error.kind))}, {"message", error.message}};
}

}  // namespace

void addWeatherCommands(CLI::App& app, HostOptions& options) {
  struct WeatherArguments {
    // Optional, so that an omitted coordinate can be told apart from 0.
    std::optional<double> latitude;
    std::optional<double> longitude;
  };
  auto arguments = std::make_shared<WeatherArguments>();
  auto* weatherCommand = app.add_subcommand("weather", "Print what the configured weather service returns (JSON)");
  weatherCommand->add_option("--lat", arguments->latitude, "Latitude in degrees (default: the stored one)")
      ->check(CLI::Range(-90.0, 90.0));
  weatherCommand->add_option("--lon", arguments->longitude, "Longitude in degrees (default: the stored one)")
      ->check(CLI::Range(-180.0, 180.0));
  weatherCommand->callback([&options, arguments] {
    options.apply();
    auto service = configuredService();
    Location location{0, 0};
    // Both coordinates given: use them. Exactly one given: a usage error. Neither given: fall back
    // to the stored location.
    if (arguments->latitude && arguments->longitude) {
      location = {*arguments->latitude, *arguments->longitude};
    } else if (arguments->latitude || arguments->longitude) {
      throw CommandError(kUsage, "--lat and --lon go together");
    } else {
      location = storedLocation();
    }
    const auto result = service->weather(location.latitude, location.longitude, {});
    // A service error becomes a failure exit naming the service and the error kind; otherwise the
    // weather is printed as JSON.
    if (const auto* error = std::get_if<weather::WeatherError>(&result)) {
      throw CommandError(kFailure, service->name() + ": " + std::string(weather::kindName(error->kind)) + ": " +
                                       error->message);
    }
    printJson(weather::weatherDocument(std::get<weather::Weather>(result)));
  });

  struct RefreshArguments {
    bool ifStale = false;
    // Eight seconds unless --deadline says otherwise. The option's range check keeps it between
    // 0.1 and 600.
    double deadlineSeconds = 8;
  };
  auto refreshArguments = std::make_shared<RefreshArguments>();
  auto* refreshCommand =
      app.add_subcommand("refresh", "Refresh the shared snapshot from the weather service and print what was written");
  refreshCommand->add_flag("--if-stale", refreshArguments->ifStale,
                           "Only when the snapshot is older than 25 minutes, as the providers do");
  refreshCommand->add_option("--deadline", refreshArguments->deadlineSeconds, "Seconds before the fetch is abandoned")
      ->check(CLI::Range(0.1, 600.0));
  refreshCommand->callback([&options, refreshArguments] {
    options.apply();
    // Called only for its check, so that a missing service is a usage error before any refresh
    // starts.
    configuredService();
    std::optional<refresh::RefreshOutcome> outcome;
    refresh::RefreshOptions refreshOptions;
    // Whole nanoseconds from fractional seconds: 0.1 becomes 100000000 ns.
    refreshOptions.deadline = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(refreshArguments->deadlineSeconds));
    // The report callback stores into `outcome` by reference, which is why each branch below waits
    // before `outcome` is read.
    refreshOptions.report = [&outcome](const refresh::RefreshOutcome& reported) { outcome = reported; };
    if (refreshArguments->ifStale) {
      // refreshIfStale signals through its completion; the promise blocks until then, and
      // waitForRefreshes is called before the outcome is read.
      std::promise<void> done;
      refresh::refreshIfStale([&done] { done.set_value(); }, refreshOptions);
      done.get_future().wait();
      refresh::waitForRefreshes();
    } else {
      const Location location = storedLocation();
      auto suite = store::Suite::open(store::kAppGroupIdentifier);
      refresh::refreshSnapshot(location.latitude, location.longitude, suite, nullptr, refreshOptions);
    }
    // No outcome: the snapshot was fresh (or had no location), so nothing was asked.
    const bool refreshed = outcome && outcome->written;
    nlohmann::ordered_json written = nlohmann::ordered_json::object();
    if (refreshed) {
      for (const auto& [key, value] : *outcome->written) written[key] = store::toTypedJson(value);
    }
    // Example output: {"refreshed": true, "wrote": {...typed values...}}, with "failure" added
    // only when one is reported.
    nlohmann::ordered_json report = {{"refreshed", refreshed}, {"wrote", written}};
    std::optional<std::string> failure;
    // A weather-service failure takes precedence; a store failure is reported only when there is
    // none.
    if (outcome && outcome->failure) {
      report["failure"] = errorJson(*outcome->failure);
      failure = outcome->failure->message;
    } else if (outcome && outcome->storeFailure) {
      report["failure"] = {{"kind", "store"}, {"message", *outcome->storeFailure}};
      failure = *outcome->storeFailure;
    }
    // Invalid UTF-8 in the report is replaced instead of making dump() throw.
    std::cout << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    // The report is printed first, so a failed refresh still shows what was attempted before the
    // failure exit.
    if (failure) throw CommandError(kFailure, "nothing written: " + *failure);
  });
}

}  // namespace purrcast::host
