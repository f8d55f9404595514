// `serve`: the live preview on http://127.0.0.1:PORT/ until Ctrl-C.
#include <CLI/CLI.hpp>
#include <atomic>
#include <cmath>
#include <csignal>
#include <iostream>
#include <optional>

#include "host/host_options.h"
#include "host/http_server.h"
#include "host/preview_server.h"
#include "host/render_support.h"
#include "host/scenarios.h"

namespace purrcast::host {
namespace {

// Options for `serve`, filled in by CLI11 before serve() runs. An empty scenario means the preview
// reads the user's store, and an empty screen keeps whatever screen the host options already hold.
// Port 0 lets listen() pick any free port, which server.port() then reports.
struct ServeArguments {
  int port = 8787;
  bool bindCheck = false;
  std::string scenario;
  std::string screen;
};

// A global, because a signal handler gets only the signal number and has no other way to reach the
// server. It is atomic so that the handler's load is well defined. It is null outside a
// StopSignals lifetime, so a signal arriving then does nothing here.
std::atomic<HttpServer*> runningServer{nullptr};

// Runs in signal context, so it only loads the pointer and asks the server to stop.
extern "C" void stopOnSignal(int) {
  if (HttpServer* server = runningServer.load()) server->stop();
}

// Ctrl-C and SIGTERM stop accepting and let the answers in progress finish.
class StopSignals {
 public:
  // The server is published before the handlers are installed, so a signal that arrives at once
  // already finds it. The previous dispositions are saved so the destructor can put them back.
  // sa_flags stays zero.
  explicit StopSignals(HttpServer& server) {
    runningServer.store(&server);
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt_);
    sigaction(SIGTERM, &action, &previousTerminate_);
  }
  // The old handlers come back first, so stopOnSignal cannot run after the pointer has been
  // cleared.
  ~StopSignals() {
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    runningServer.store(nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
};

// The steps run in a fixed order. The options are applied before the screen override. The scenario
// store is declared and shown before PreviewServer is built, because show() is what points the
// process's groups root at the private copy. Being declared first also means it is destroyed last,
// so the root is restored only after the server and preview are gone. The anchor is floored to
// whole seconds and shared by the scenario's time shift and the preview's start.
void serve(HostOptions& options, const ServeArguments& arguments) {
  options.apply();
  if (!arguments.screen.empty()) {
    requireScreen(arguments.screen);
    options.screen = arguments.screen;
  }
  const Date anchor = std::floor(now());
  // A scenario is shown from a private copy of its own, moved to the preview's start; the theme
  // menu then works on a copy of that copy. The user's store is never touched.
  std::optional<ScenarioStore> scenarioStore;
  if (!arguments.scenario.empty()) {
    // selectScenarios throws a usage error for an unknown name, and "all" yields every scenario,
    // of which only the first is shown.
    const Scenario scenario = selectScenarios(arguments.scenario, scenariosDirectory()).front();
    scenarioStore.emplace();
    scenarioStore->show(scenario, anchor);
    std::cerr << "Showing scenario " << scenario.name << " from a private copy.\n";
  }
  PreviewServer preview(options, anchor);
  HttpServer server([&preview](const HttpRequest& request) { return preview.handle(request); });
  HttpServer::Options serverOptions;
  serverOptions.port = arguments.port;
  try {
    server.listen(serverOptions);
  } catch (const std::exception& error) {
    // A bind failure, such as a port already in use, becomes a failure exit instead of an uncaught
    // exception.
    throw CommandError(kFailure, error.what());
  }
  // With --port 0 this is the port the system actually chose, not 0.
  preview.setPort(server.port());
  std::cout << "http://127.0.0.1:" << server.port() << "/" << std::endl;
  // --bind-check stops here, after the address is printed and before signals are caught or the
  // store is watched.
  if (arguments.bindCheck) return;
  StopSignals signals(server);
  preview.startWatching();
  std::cerr << "Live preview of the shared store; Ctrl-C stops it.\n";
  server.run();
  std::cerr << "Preview stopped.\n";
}

}  // namespace

void addServeCommand(CLI::App& app, HostOptions& options) {
  auto arguments = std::make_shared<ServeArguments>();
  auto* command = app.add_subcommand("serve", "Live web preview of every widget on http://127.0.0.1:PORT/");
  command->add_option("--port", arguments->port, "Port on 127.0.0.1 (0: any free port, printed; default 8787)")
      ->check(CLI::Range(0, 65535));
  command->add_flag("--bind-check", arguments->bindCheck, "Bind, print the address and exit without serving");
  command->add_option("--scenario", arguments->scenario,
                      "Show a scenario of scenarios/ (from a private copy) instead of the store");
  command->add_option("--screen", arguments->screen, "Screen WxH in points that sizes the widgets (default 393x852)");
  command->callback([&options, arguments] { serve(options, *arguments); });
}

}  // namespace purrcast::host
