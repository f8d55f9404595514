// `audit`: lays out every widget for scenarios and screens and reports what a reader would find
// wrong; exits 1 on any finding the allow-list does not accept.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "host/data_directory.h"
#include "host/host_options.h"
#include "host/json_output.h"
#include "host/layout_audit.h"
#include "host/render_support.h"


namespace purrcast::host {
namespace {

// Options the `audit` subcommand binds while parsing. It is kept behind a shared pointer so the
// callback, which runs after parsing, reads the values CLI11 wrote into it. An empty scenario
// keeps the audit's default scenarios. An empty check list keeps its default checks.
struct AuditArguments {
  std::string scenario;
  std::string screen = ui::referenceScreen().name();
  std::string checks;
  std::string allowList;
  unsigned jobs = 0;
  bool json = false;
  bool verbose = false;
};

std::filesystem::path defaultAllowList() { return dataDirectory("audit-allow", "PURRCAST_AUDIT_ALLOW"); }

// Each comma-separated word must name a check. The first word that does not throws a usage error
// listing every valid name, in the order of kAllAuditChecks. A word named twice collapses in the
// set.
std::set<AuditCheck> parseChecks(const std::string& text) {
  std::set<AuditCheck> checks;
  std::stringstream stream(text);
  for (std::string word; std::getline(stream, word, ',');) {
    auto check = auditCheckNamed(word);
    if (!check) {
      std::string valid;
      for (AuditCheck one : kAllAuditChecks) valid += (valid.empty() ? "" : ", ") + std::string(name(one));
      throw CommandError(kUsage, "--check: unknown check \"" + word + "\"; valid: " + valid);
    }
    checks.insert(*check);
  }
  return checks;
}

}  // namespace

void addAuditCommand(CLI::App& app, HostOptions& options) {
  auto arguments = std::make_shared<AuditArguments>();
  auto* command = app.add_subcommand("audit", "Lay out every widget for scenarios and screens and report legibility faults");
  command->add_option("--scenario", arguments->scenario, "A scenario of scenarios/, or all (default: the current store)");
  command->add_option("--screen", arguments->screen, "Screen WxH in points, or all (default 393x852)");
  command->add_option("--check", arguments->checks, "Only these checks, comma-separated (default: every check)");
  command->add_option("--allow-list", arguments->allowList,
                      "Allow-list file or folder (default: the repository's audit-allow/, or $PURRCAST_AUDIT_ALLOW)");
  command->add_option("--jobs", arguments->jobs, "Parallel layouts (default: every core)")->check(CLI::Range(0u, 256u));
  command->add_flag("--json", arguments->json, "Every finding as JSON");
  command->add_flag("--verbose", arguments->verbose, "List the findings the allow-list accepts too");
  command->callback([&options, arguments] {
    options.apply();
    AuditOptions audit;
    // Scenarios are selected only when --scenario is given. Otherwise AuditOptions keeps whatever
    // scenarios it defaults to.
    if (!arguments->scenario.empty()) audit.scenarios = selectScenarios(arguments->scenario, scenariosDirectory());
    audit.screens = requireScreens(arguments->screen);
    if (!arguments->checks.empty()) audit.checks = parseChecks(arguments->checks);
    audit.jobs = arguments->jobs;
    // The progress line is used only when stderr is a terminal, so redirected output gets none.
    audit.progressLine = isatty(fileno(stderr)) != 0;
    // An empty --allow-list falls back to the audit-allow data folder, which the environment
    // variable can override.
    const AllowList allowList =
        AllowList::load(arguments->allowList.empty() ? defaultAllowList() : std::filesystem::path(arguments->allowList));
    AuditReport report = runAudit(options, audit, allowList);
    if (arguments->json) {
      printJson(auditJson(report));
    } else {
      std::cout << auditText(report, arguments->verbose);
    }
    // The failure is thrown only after the report has been printed, so a failing run still shows
    // every finding.
    if (report.notAllowed() > 0) {
      throw CommandError(kFailure, std::to_string(report.notAllowed()) + " findings are not on the allow-list");
    }
  });
}

}  // namespace purrcast::host
