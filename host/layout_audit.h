#pragma once
// The layout audit: every widget in every family and scheme (lock-screen kinds in their three
// rendering modes), the Live Activity's presentations and the control, laid out for each scenario
// and screen class and checked as a reader would look at them (see audit_checks.h).
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/audit_allow_list.h"
#include "host/audit_checks.h"
#include "host/host_options.h"
#include "host/scenarios.h"
#include "toolkit/widget_container.h"

namespace purrcast::host {

struct AuditOptions {
  std::optional<std::vector<Scenario>> scenarios;  // none: the current store, as it is
  std::vector<ui::ScreenClass> screens{ui::referenceScreen()};
  std::set<AuditCheck> checks{std::begin(kAllAuditChecks), std::end(kAllAuditChecks)};
  unsigned jobs = 0;        // 0: every core
  bool progressLine = false;
  double layoutScale = 3;   // pixels per point the layout snaps to (the phone's)
  double contrastScale = 1; // pixels per point of the contrast drawings
};

struct AuditFinding {
  AuditCheck check = AuditCheck::textCut;
  std::string kind;
  std::string family;    // a family, or the presentation's label ("raining · lock")
  std::string scheme;
  std::string mode;
  std::string scenario;  // "store" for the current store
  std::string screen;
  LayoutFinding layout;
  const AllowListEntry* allowedBy = nullptr;

  AllowListFields fields() const;
};

struct AuditReport {
  std::vector<AuditFinding> findings;
  std::size_t layouts = 0;
  double seconds = 0;
  std::size_t notAllowed() const;
};

AuditReport runAudit(const HostOptions& hostOptions, const AuditOptions& options, const AllowList& allowList);

// The report as text: the findings grouped by kind and family (those the allow-list accepts only
// counted by entry, unless listed too), then a summary line.
std::string auditText(const AuditReport& report, bool listAccepted = false);
nlohmann::json auditJson(const AuditReport& report);

}  // namespace purrcast::host
