#pragma once
// Options every host command shares, and the error type commands throw to end with an exit code.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace purrcast::host {

// Exit codes: 0 success, 1 a failure while running, 2 bad usage or input, 3 not built yet.
enum ExitCode : int { kSuccess = 0, kFailure = 1, kUsage = 2, kNotBuilt = 3 };

class CommandError : public std::runtime_error {
 public:
  CommandError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

struct HostOptions {
  std::optional<std::string> groups;
  std::optional<std::string> now;
  bool json = false;
  std::optional<std::uint64_t> seed;
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  std::optional<std::string> weather;
  // The screen class requests are sized for when a command sets none itself (serve's --screen);
  // none: the reference 393 x 852.
  std::optional<std::string> screen;

  // Installs the groups root, clock and random source the options name. Idempotent.
  void apply();
};

// Seconds since 1970 ("1700000000", "1700000000.5") or ISO 8601 with an offset
// ("2026-12-13T09:30:00Z", "2026-12-13T09:30:00+01:00"); none when neither.
std::optional<double> parseTime(const std::string& text);

// Registration: one function per command group, called by main.
void addStoreCommands(CLI::App& app, HostOptions& options);
void addCatalogueCommands(CLI::App& app, HostOptions& options);
void addRenderCommands(CLI::App& app, HostOptions& options);
void addGalleryCommand(CLI::App& app, HostOptions& options);
void addAuditCommand(CLI::App& app, HostOptions& options);
void addAssetsCommand(CLI::App& app, HostOptions& options);
void addServeCommand(CLI::App& app, HostOptions& options);
void addWeatherCommands(CLI::App& app, HostOptions& options);
void addActivityCommands(CLI::App& app, HostOptions& options);
void addControlCommands(CLI::App& app, HostOptions& options);
void addPhotoCommands(CLI::App& app, HostOptions& options);

}  // namespace purrcast::host
