/*
 * Runs the layout audit. For each store (the current one, or each scenario shown under a fixed
 * clock), a Planner fetches every timeline and builds one AuditJob per configuration, family or
 * fixed presentation, screen, scheme and, for accessory families, rendering mode. runJobs then
 * lays out and checks the jobs in parallel, and runAudit gathers their findings in plan order,
 * marks those the allow-list accepts and times the run. Each view is built during planning, and
 * laid out again, under a random source seeded from the job's labels, so a job's random draws
 * depend only on those labels. auditText and auditJson render the report.
 */
#include "host/layout_audit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>

#include "host/audit_contrast.h"
#include "host/parallel.h"
#include "host/render_support.h"
#include "host/widget_lookup.h"
#include "timeline/random_source.h"
#include "weather/weather.h"

namespace purrcast::host {
namespace {

// Every layout is checked in both schemes. Modes other than fullColor apply only to accessory
// families in planWidget, while fixed presentations always use fullColor.
const std::vector<ui::ColorScheme> kSchemes = {ui::ColorScheme::light, ui::ColorScheme::dark};
const std::vector<ui::RenderingMode> kModes = {ui::RenderingMode::fullColor, ui::RenderingMode::accented,
                                               ui::RenderingMode::vibrant};

// One layout to check. The view is built on the planning thread, like the gallery's.
struct AuditJob {
  // Labels copied into every finding; all but screen also form the job's seed.
  std::string kind, family, scheme, mode, scenario, screen;
  ui::View view;
  ui::RenderRequest request;
  std::uint64_t seed = 0;
  std::vector<AuditFinding> findings;
  // A non-empty error makes runAudit throw once the whole batch has run.
  std::string error;  // the layout failed
};

class Planner {
 public:
  // Holds references to both option structs. runAudit only uses it as a temporary within a single
  // statement.
  Planner(const HostOptions& hostOptions, const AuditOptions& options, std::string scenario, Date now)
      : hostOptions_(hostOptions), options_(options), scenario_(std::move(scenario)), now_(now) {}

  // Timelines come first, so any failed timeline throws before a job is built. Then, per
  // configuration, its fixed presentations are added, followed by its widget families.
  void plan(std::vector<AuditJob>& jobs) {
    requestTimelines();
    // The Live Activity and the control are fixed presentations; the activity's demos take the
    // scenario's place and temperature, as the application starts them.
    for (const auto& configuration : WeatherWidgetBundle::body()) {
      for (const auto& presentation : configuration.fixedPresentations) {
        for (const auto& screen : options_.screens) {
          for (auto scheme : kSchemes) {
            // The presentation's label stands in for the family, its size is fixed and it is dated
            // at the store's moment.
            add(jobs, configuration, presentation.label, screen, scheme, ui::RenderingMode::fullColor, presentation.family,
                presentation.size, now_, [&] { return presentation.view(); });
          }
        }
      }
      planWidget(configuration, jobs);
    }
  }

 private:
  template <class Build>
  void add(std::vector<AuditJob>& jobs, const WidgetConfiguration& configuration, const std::string& family,
           const ui::ScreenClass& screen, ui::ColorScheme scheme, ui::RenderingMode mode, ui::WidgetFamily widgetFamily,
           std::optional<ui::Size> size, Date date, const Build& build) {
    AuditJob job;
    job.kind = configuration.kind;
    job.family = family;
    job.scheme = std::string(ui::name(scheme));
    job.mode = std::string(ui::name(mode));
    job.scenario = scenario_;
    job.screen = screen.name();
    // Screen is not part of the seed, so one layout seen on several screens draws the same random
    // values on each.
    job.seed = stableSeed(job.kind + "|" + job.family + "|" + job.scheme + "|" + job.mode + "|" + job.scenario);
    job.view = withSeededRandomSource(job.seed, build);
    job.request = makeRenderRequest(hostOptions_, widgetFamily, scheme, mode, options_.layoutScale,
                                    configuration.contentMarginsDisabled.value_or(false), date);
    job.request.screen = screen;
    job.request.size = size;
    jobs.push_back(std::move(job));
  }

  void requestTimelines() {
    // Timelines are requested with the same worker count as the layouts.
    timelines_ = requestEveryTimeline(workerCount(options_.jobs));
    for (const auto& wanted : timelines_) {
      if (!wanted.error.empty()) throw CommandError(kFailure, wanted.configuration->kind + "'s timeline failed: " + wanted.error);
    }
  }

  void planWidget(const WidgetConfiguration& configuration, std::vector<AuditJob>& jobs) {
    for (const FamilyTimeline& wanted : timelines_) {
      // Only this configuration's timelines with at least one entry count, and only the first
      // entry is audited.
      if (wanted.configuration != &configuration || !wanted.timeline || wanted.timeline->entries.empty()) continue;
      const ui::WidgetFamily family = wanted.family;
      const AnyEntry& entry = wanted.timeline->entries.front();
      const bool accessory = ui::isAccessory(family);
      for (const auto& screen : options_.screens) {
        for (auto scheme : kSchemes) {
          for (auto mode : kModes) {
            // Home-screen families get one mode, so 2 layouts per screen; accessory families get 2
            // × 3 = 6.
            if (!accessory && mode != ui::RenderingMode::fullColor) continue;
            add(jobs, configuration, std::string(ui::name(family)), screen, scheme, mode, family, std::nullopt,
                entry.date, [&] { return configuration.view(entry); });
          }
        }
      }
    }
  }

  const HostOptions& hostOptions_;
  const AuditOptions& options_;
  std::string scenario_;
  Date now_;
  std::vector<FamilyTimeline> timelines_;
};

std::string contrastText(double ratio) {
  char text[32];
  // For example, 4.5 prints as "contrast 4.50:1".
  std::snprintf(text, sizeof text, "contrast %.2f:1", ratio);
  return text;
}

void auditJob(AuditJob& job, const AuditOptions& options) {
  // Reinstalls the seed used while planning, so random draws made during layout come from the same
  // sequence.
  SeededRandomSource source(job.seed);
  ThreadRandomSourceScope scope(source);
  const ui::WidgetLayout widget = ui::layoutWidget(job.view, job.request);
  auto finding = [&job](LayoutFinding layout) {
    AuditFinding result;
    result.check = layout.check;
    result.kind = job.kind;
    result.family = job.family;
    result.scheme = job.scheme;
    result.mode = job.mode;
    result.scenario = job.scenario;
    result.screen = job.screen;
    result.layout = std::move(layout);
    return result;
  };
  // The background is passed as null when the widget has none.
  for (auto& layout : checkLayout(widget.content.root, widget.background ? &*widget.background : nullptr, widget.size)) {
    // Every check runs, but findings of checks not selected are dropped.
    if (options.checks.contains(layout.check)) job.findings.push_back(finding(std::move(layout)));
  }
  // Measuring contrast draws the widget, so it is skipped entirely unless lowContrast is selected.
  if (!options.checks.contains(AuditCheck::lowContrast)) return;
  const std::vector<VisibleText> texts = visibleTexts(widget.content.root);
  const std::vector<double> ratios = measureTextContrast(widget, job.request, texts, options.contrastScale);
  for (std::size_t index = 0; index < texts.size(); ++index) {
    // The negated comparison also skips a NaN ratio, which compares false.
    if (!(ratios[index] < kSmallestContrast)) continue;
    const ui::LayoutNode& node = *texts[index].node;
    // The node's text attribute, or an empty string when it has none.
    std::string text = node.attributes.value("text", std::string());
    job.findings.push_back(finding({AuditCheck::lowContrast, texts[index].path, node.frame, text, contrastText(ratios[index])}));
  }
}

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled) {}
  // The mutex keeps worker threads from interleaving writes; "\r\033[K" returns to the line start
  // and clears it, so each update overwrites the last.
  void show(const std::string& scenario, std::size_t done, std::size_t total) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "\r\033[Kaudit: %s %zu/%zu layouts", scenario.c_str(), done, total);
  }
  void finish() {
    // Clears the line so later output starts clean; it is called after runJobs has returned.
    if (enabled_) std::fprintf(stderr, "\r\033[K");
  }

 private:
  bool enabled_;
  std::mutex mutex_;
};

void runJobs(std::vector<AuditJob>& jobs, const AuditOptions& options, ProgressLine& progress, const std::string& label) {
  std::atomic<std::size_t> done{0};
  forEachIndexInParallel(jobs.size(), workerCount(options.jobs), [&](std::size_t index) {
    // An exception is recorded on its own job so the other jobs still run.
    try {
      auditJob(jobs[index], options);
    } catch (const std::exception& error) {
      jobs[index].error = error.what();
    }
    const std::size_t finished = ++done;
    // Reports every 16th completion and the last: with 40 jobs, at 16, 32 and 40.
    if (finished % 16 == 0 || finished == jobs.size()) progress.show(label, finished, jobs.size());
  });
}

// Puts back the clock and the weather service the audit replaced.
class AuditStateGuard {
 public:
  // Captures the clock current at construction and reinstalls it on destruction, including when
  // runAudit throws.
  AuditStateGuard() : clock_(&currentClock()) {}
  ~AuditStateGuard() { setCurrentClock(clock_); }
  AuditStateGuard(const AuditStateGuard&) = delete;
  AuditStateGuard& operator=(const AuditStateGuard&) = delete;

 private:
  const Clock* clock_;
};

std::string frameText(const ui::Rect& frame) {
  char text[96];
  // For example "(12.0, 8.5, 100.0 x 20.0)".
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", frame.minX(), frame.minY(), frame.size.width,
                frame.size.height);
  return text;
}

}  // namespace

// The fields the allow-list matches against; frame and detail are not among them.
AllowListFields AuditFinding::fields() const {
  return {{"check", std::string(name(check))}, {"kind", kind},      {"family", family},
          {"scheme", scheme},                  {"mode", mode},      {"scenario", scenario},
          {"screen", screen},                  {"path", layout.path}, {"text", layout.text}};
}

// Findings that no allow-list entry accepted.
std::size_t AuditReport::notAllowed() const {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const AuditFinding& finding) { return !finding.allowedBy; }));
}

AuditReport runAudit(const HostOptions& hostOptions, const AuditOptions& options, const AllowList& allowList) {
  const auto started = std::chrono::steady_clock::now();
  // The guard is constructed before the scenario FixedClock, so on exit it replaces that clock,
  // whose scope has ended, with the earlier one.
  AuditStateGuard guard;
  // The audit looks at what is stored; it never fetches weather, so it never writes the store.
  weather::setCurrentWeatherService(nullptr);
  AuditReport report;
  ProgressLine progress(options.progressLine);

  auto auditStore = [&](const std::string& label, Date now) {
    std::vector<AuditJob> jobs;
    // The Planner is a temporary, so its references to the options end with this statement.
    Planner(hostOptions, options, label, now).plan(jobs);
    runJobs(jobs, options, progress, label);
    report.layouts += jobs.size();
    for (auto& job : jobs) {
      // The first failed job in plan order aborts the whole audit, discarding findings gathered so
      // far.
      if (!job.error.empty()) {
        throw CommandError(kFailure, job.kind + " " + job.family + " (" + label + ", " + job.screen + ") failed: " + job.error);
      }
      // Findings are moved in plan order, not completion order, so the report's order does not
      // depend on thread timing.
      for (auto& finding : job.findings) report.findings.push_back(std::move(finding));
    }
  };

  if (!options.scenarios) {
    auditStore("store", now());
  } else {
    // Scenarios are seen at their own moment unless --now moves them: the same text every run.
    const Date moment = hostOptions.now ? now() : kScenarioEpoch;
    FixedClock clock(moment);
    setCurrentClock(&clock);
    ScenarioStore scenarioStore;
    // Photos for every scenario are drawn once, in parallel, before any scenario is shown.
    scenarioStore.drawPhotos(*options.scenarios, moment, workerCount(options.jobs));
    for (const auto& scenario : *options.scenarios) {
      scenarioStore.show(scenario, moment);
      auditStore(scenario.name, moment);
    }
  }
  progress.finish();
  // Run once, over every store's findings. allowedBy then points into allowList, so the report
  // must not outlive it.
  for (auto& finding : report.findings) finding.allowedBy = allowList.accepting(finding.fields());
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

std::string auditText(const AuditReport& report, bool listAccepted) {
  std::ostringstream text;
  // Kind, then family, then findings. Kinds keep first-seen order through kindOrder; families are
  // sorted by the map.
  std::map<std::string, std::map<std::string, std::vector<const AuditFinding*>>> open;
  std::vector<std::string> kindOrder;
  std::map<std::string, std::size_t> accepted;
  for (const auto& finding : report.findings) {
    if (finding.allowedBy) {
      // Accepted findings are counted under "source: reason" even when they are also listed.
      ++accepted[finding.allowedBy->source + ": " + finding.allowedBy->reason];
      if (!listAccepted) continue;
    }
    if (!open.contains(finding.kind)) kindOrder.push_back(finding.kind);
    open[finding.kind][finding.family].push_back(&finding);
  }
  for (const auto& kind : kindOrder) {
    text << kind << "\n";
    for (const auto& [family, findings] : open[kind]) {
      text << "  " << family << "\n";
      for (const AuditFinding* finding : findings) {
        text << "    " << name(finding->check) << "  " << finding->scheme;
        // The mode is shown only when it is not fullColor, as in "light/vibrant".
        if (finding->mode != "fullColor") text << "/" << finding->mode;
        text << "  scenario " << finding->scenario << "  screen " << finding->screen << "\n      "
             << finding->layout.path << " " << frameText(finding->layout.frame) << "\n      \"" << finding->layout.text
             << "\": " << finding->layout.detail << "\n";
        if (finding->allowedBy) text << "      accepted: " << finding->allowedBy->reason << "\n";
      }
    }
  }
  if (!accepted.empty()) {
    text << "Accepted by the allow-list:\n";
    // Three findings accepted by one entry print as "  3 × <source>: <reason>".
    for (const auto& [entry, count] : accepted) text << "  " << count << " × " << entry << "\n";
  }
  char summary[160];
  // Accepted is the total minus notAllowed: 10 findings with 7 not allowed print "10 findings (3
  // accepted, 7 not on the allow-list)".
  std::snprintf(summary, sizeof summary, "%zu layouts, %zu findings (%zu accepted, %zu not on the allow-list) in %.1f s\n",
                report.layouts, report.findings.size(), report.findings.size() - report.notAllowed(), report.notAllowed(),
                report.seconds);
  text << summary;
  return text.str();
}

nlohmann::json auditJson(const AuditReport& report) {
  nlohmann::json findings = nlohmann::json::array();
  for (const auto& finding : report.findings) {
    const ui::Rect& frame = finding.layout.frame;
    // "allowed" holds the accepting entry's reason, or null.
    findings.push_back({{"check", std::string(name(finding.check))},
                        {"kind", finding.kind},
                        {"family", finding.family},
                        {"scheme", finding.scheme},
                        {"mode", finding.mode},
                        {"scenario", finding.scenario},
                        {"screen", finding.screen},
                        {"path", finding.layout.path},
                        {"frame", {{"x", frame.minX()}, {"y", frame.minY()}, {"width", frame.size.width}, {"height", frame.size.height}}},
                        {"text", finding.layout.text},
                        {"detail", finding.layout.detail},
                        {"allowed", finding.allowedBy ? nlohmann::json(finding.allowedBy->reason) : nlohmann::json(nullptr)}});
  }
  return {{"layouts", report.layouts},
          {"seconds", report.seconds},
          {"findings", findings},
          {"notAllowed", report.notAllowed()}};
}

}  // namespace purrcast::host
