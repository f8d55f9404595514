// purrcast-widgets: the command-line widget host. It loads the extension's catalogue, drives the
// providers and renders views, as the phone's widget host would.
#include <CLI/CLI.hpp>
#include <iostream>

#include "host/host_options.h"
#include "refresh/refresh.h"
#include "store/suite.h"

int main(int argc, char** argv) {
  using namespace purrcast::host;
  CLI::App app{"Purrcast widget host: catalogue, timelines, rendering and the shared store"};
  app.name("purrcast-widgets");
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("purrcast-widgets ") + PURRCAST_VERSION);
  HostOptions options;
  app.add_option("--groups", options.groups, "Root directory of the application-group containers")
      ->check(CLI::NonexistentPath | CLI::ExistingDirectory);
  app.add_option("--now", options.now, "The current time: seconds since 1970 or ISO 8601 with offset");
  app.add_option("--seed", options.seed, "Seed for reproducible quips (default: the system's secure source)");
  app.add_option("--locale", options.locale, "Locale for dates (default en_US)");
  app.add_option("--tz", options.timeZone, "Time zone for dates (default UTC)");
  app.add_option("--weather", options.weather,
                 "Weather service: none, open-meteo[=URL], weatherkit[=URL], file=PATH (default $PURRCAST_WEATHER)");

  addStoreCommands(app, options);
  addCatalogueCommands(app, options);
  addRenderCommands(app, options);
  addGalleryCommand(app, options);
  addAuditCommand(app, options);
  addAssetsCommand(app, options);
  addServeCommand(app, options);
  addWeatherCommands(app, options);
  addActivityCommands(app, options);
  addControlCommands(app, options);
  addPhotoCommands(app, options);

  // An abandoned fetch may still be winding down; let it end before the process does.
  struct WaitForRefreshes {
    ~WaitForRefreshes() { purrcast::refresh::waitForRefreshes(); }
  } waitForRefreshes;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::cerr << "purrcast-widgets: " << error.what() << "\n";
    return kUsage;
  } catch (const CommandError& error) {
    std::cerr << "purrcast-widgets: " << error.what() << "\n";
    return error.exitCode();
  } catch (const std::exception& error) {
    std::cerr << "purrcast-widgets: " << error.what() << "\n";
    return kFailure;
  }
  // The command's output stands, drawn from fallbacks where the store could not be read; the
  // exit code says the store needs attention.
  if (const std::string damage = purrcast::store::takeReportedDamage(); !damage.empty()) {
    std::cerr << "purrcast-widgets: " << damage << "; what could not be read took its fallback\n";
    return kFailure;
  }
  return kSuccess;
}
