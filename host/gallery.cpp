/*
 * Draws the widget gallery as HTML pages of PNG pictures. renderGallery makes one page per screen,
 * or per scenario and screen when scenarios are given. Timelines are requested once per store
 * state and shared by every screen page of that state. Each page runs in two steps: planRow turns
 * every catalogue row into image slots and RenderJobs, then renderPage lays the jobs out in
 * parallel and writes them through one DrawnPictures shared across all pages, so identical
 * drawings are linked rather than redrawn. For scenarios, the global clock is swapped for a fixed
 * one and restored afterwards, also when an exception escapes.
 */
#include "host/gallery.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>

#include "host/drawn_pictures.h"
#include "host/parallel.h"
#include "host/render_support.h"
#include "host/widget_lookup.h"
#include "timeline/random_source.h"

namespace purrcast::host {
namespace {

// One picture to draw. With --seed, each picture draws its random choices (quips) from a source
// of its own, seeded by the seed and the picture's name, both while its view is built and while
// it is laid out (a view may choose as it learns its family): the same pictures for the same seed
// whatever the number of workers.
struct RenderJob {
  // The job refers to its image by section and image index, not by pointer. The images vector
  // grows while rows are being planned, which would leave an earlier pointer dangling.
  std::size_t section = 0;
  std::size_t image = 0;
  ui::View view;
  ui::RenderRequest request;
  std::optional<std::uint64_t> seed;
};

// Runs `work` with the picture's own random source when it has one.
template <class Work>
auto withSeed(const std::optional<std::uint64_t>& seed, const Work& work) {
  // Without a seed, `work` runs with whatever random source is already current.
  return seed ? withSeededRandomSource(*seed, work) : work();
}

const std::vector<ui::ColorScheme> kSchemes = {ui::ColorScheme::light, ui::ColorScheme::dark};
// Only accessory families are drawn in all three modes; every other family is drawn in full colour
// alone. A family therefore yields 6 pictures if it is an accessory and 2 otherwise.
const std::vector<ui::RenderingMode> kModes = {ui::RenderingMode::fullColor, ui::RenderingMode::accented,
                                               ui::RenderingMode::vibrant};

// Letters, digits, '-' and '_' stay; every other run of bytes becomes one '-'.
std::string safeFileName(const std::string& text) {
  // Examples: "Rain Now.v2" becomes "Rain-Now-v2", and "a  b" becomes "a-b". The bytes of one
  // multi-byte character form a single run, so they collapse into one '-'. An empty input stays
  // empty.
  std::string name;
  for (char character : text) {
    bool plain = std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_';
    if (plain) {
      name += character;
    } else if (name.empty() || name.back() != '-') {
      name += '-';
    }
  }
  return name;
}

nlohmann::json policyJson(const ReloadPolicy& policy) {
  if (policy.type == ReloadPolicy::Type::after) return {{"type", "after"}, {"date", policy.date}};
  return {{"type", "atEnd"}};
}

// Plans one catalogue row. It reserves an image slot in the section and queues a job for it, first
// for each fixed presentation and then for each family's first timeline entry. A thrown error
// reaches renderPage, which stores it as the row's error. Any slots and jobs queued before the
// throw are kept.
void planRow(const HostOptions& hostOptions, const std::string& pageName, const ui::ScreenClass& screen,
             const WidgetConfiguration& configuration, const std::vector<FamilyTimeline>& timelines,
             std::size_t sectionIndex, GallerySection& section, std::vector<RenderJob>& jobs) {
  const std::string directory = safeFileName(configuration.kind);
  auto addImage = [&](const std::string& fileStem, const std::string& caption, const auto& buildView,
                      ui::RenderRequest request) {
    const std::string file = directory + "/" + safeFileName(fileStem) + ".png";
    // The slot is pushed before the view is built, so the job's image index is size - 1.
    section.images.push_back({file, caption, {}, 0, 0});
    request.screen = screen;
    std::optional<std::uint64_t> seed;
    // The picture's seed depends only on the run's seed, the page name and the file, never on the
    // order in which workers take jobs.
    if (hostOptions.seed) seed = *hostOptions.seed ^ stableSeed(pageName + "|" + file);
    // The view is built under the picture's seed because building it may already make random
    // choices.
    ui::View view = withSeed(seed, buildView);
    jobs.push_back({sectionIndex, section.images.size() - 1, std::move(view), std::move(request), seed});
  };

  // Each fixed presentation is drawn in light and dark, full colour, at scale 2. Its size comes
  // from the presentation, and it is dated now() because it has no timeline entry.
  for (const auto& presentation : configuration.fixedPresentations) {
    for (auto scheme : kSchemes) {
      auto request = makeRenderRequest(hostOptions, presentation.family, scheme, ui::RenderingMode::fullColor, 2,
                                       false, now());
      request.size = presentation.size;
      addImage(presentation.label + "-" + std::string(ui::name(scheme)),
               presentation.label + " · " + std::string(ui::name(scheme)), [&] { return presentation.view(); },
               request);
    }
  }

  // A configuration with no widget families is covered by its fixed presentations alone. Without a
  // provider or a view, the row gets an error naming the provider first.
  auto families = configuration.widgetFamilies();
  if (families.empty()) return;
  if (!configuration.provider || !configuration.view) {
    section.error = !configuration.provider ? configuration.providerName + " is not built yet"
                                            : configuration.viewName + " is not built yet";
    return;
  }
  // Timelines for every configuration arrive together, and this row's are picked out by pointer
  // identity with the bundle's configuration.
  for (const FamilyTimeline& wanted : timelines) {
    if (wanted.configuration != &configuration) continue;
    if (!wanted.error.empty()) throw std::runtime_error(wanted.error);
    const WidgetFamily family = wanted.family;
    const AnyTimeline& timeline = *wanted.timeline;
    // The section's timeline JSON comes from the first family that reaches this point. The other
    // families are drawn but not recorded.
    if (section.timeline.is_null()) {
      nlohmann::json entries = nlohmann::json::array();
      for (const auto& entry : timeline.entries) entries.push_back(entry.json);
      section.timeline = {{"entries", entries}, {"policy", policyJson(timeline.policy)}};
    }
    // An empty timeline ends the row, so families after it are not planned.
    if (timeline.entries.empty()) {
      section.error = "the timeline has no entries";
      return;
    }
    // Only the first entry is drawn, and the request is dated with that entry's date.
    const AnyEntry& entry = timeline.entries.front();
    const bool accessory = ui::isAccessory(family);
    for (auto scheme : kSchemes) {
      for (auto mode : kModes) {
        if (!accessory && mode != ui::RenderingMode::fullColor) continue;
        auto request = makeRenderRequest(hostOptions, family, scheme, mode, 2,
                                         configuration.contentMarginsDisabled.value_or(false), entry.date);
        std::string stem = std::string(ui::name(family)) + "-" + std::string(ui::name(scheme));
        std::string caption = std::string(ui::name(family)) + " · " + std::string(ui::name(scheme));
        if (accessory) {
          stem += "-" + std::string(ui::name(mode));
          caption += " · " + std::string(ui::name(mode));
        }
        addImage(stem, caption, [&] { return configuration.view(entry); }, request);
      }
    }
  }
}

// Reports finished pictures on stderr under a lock, since workers call it concurrently. As a bar,
// it rewrites one 30-wide line with '\r': 7 of 20 done gives 30 * 7 / 20 = 10 '#'. Otherwise it
// prints one line per picture.
class Progress {
 public:
  Progress(std::size_t total, bool bar) : total_(total), bar_(bar) {}
  void finished(const std::string& file, bool ok) {
    std::lock_guard lock(mutex_);
    ++done_;
    if (bar_) {
      constexpr int kWidth = 30;
      // max with 1 keeps the division defined when there are no jobs.
      int filled = static_cast<int>(kWidth * done_ / std::max<std::size_t>(total_, 1));
      std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                   std::string(kWidth - filled, ' ').c_str(), done_, total_);
      if (done_ == total_) std::fprintf(stderr, "\n");
    } else {
      std::fprintf(stderr, "%s %s (%zu/%zu)\n", ok ? "rendered" : "FAILED", file.c_str(), done_, total_);
    }
  }

 private:
  std::mutex mutex_;
  std::size_t total_;
  std::size_t done_ = 0;
  bool bar_;
};

// now() is taken as seconds since the epoch and formatted in UTC.
std::string generatedStamp() {
  std::time_t generated = static_cast<std::time_t>(now());
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M UTC", std::gmtime(&generated));
  return stamp;
}

// A failed open leaves the stream failed, so the flush check reports it as well as any write
// error.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  if (!file.flush()) throw CommandError(kFailure, "cannot write " + path.string());
}

// Renders every row of the catalogue from the store in place into one page.
// The timelines are the store's, asked for once for all the screens that show it.
GalleryPage renderPage(const HostOptions& hostOptions, const GalleryOptions& options, const ui::ScreenClass& screen,
                       const std::vector<FamilyTimeline>& timelines, const std::filesystem::path& directory,
                       const std::string& subtitle, DrawnPictures& drawn) {
  GalleryPage page;
  page.screen = screen.name();
  std::vector<RenderJob> jobs;
  for (const auto& configuration : WeatherWidgetBundle::body()) {
    // Sections are pushed in bundle order before planning, so planRow gets a stable index. A row
    // that throws while planning keeps its error, and the other rows are still drawn.
    page.sections.push_back({&configuration, nullptr, {}, {}});
    try {
      planRow(hostOptions, subtitle, screen, configuration, timelines, page.sections.size() - 1, page.sections.back(),
              jobs);
    } catch (const std::exception& error) {
      page.sections.back().error = error.what();
    }
  }

  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw CommandError(kFailure, "cannot create " + directory.string() + ": " + error.message());
  for (const auto& section : page.sections) {
    // Each row with images gets a folder named as planRow named the row's image paths.
    if (!section.images.empty()) std::filesystem::create_directories(directory / safeFileName(section.configuration->kind), error);
  }

  Progress progress(jobs.size(), options.progressBar);
  std::mutex reportMutex;
  // Each job fills only its own image slot. The shared rendered and failed counts are why the
  // results are stored under reportMutex.
  forEachIndexInParallel(jobs.size(), workerCount(options.jobs), [&](std::size_t index) {
    RenderJob& job = jobs[index];
    GalleryImage& image = page.sections[job.section].images[job.image];
    std::string failure;
    ui::Size pointSize;
    try {
      // Layout runs under the same seed as view building, since a view may still choose while it
      // learns its family.
      withSeed(job.seed, [&] {
        const ui::WidgetLayout widget = ui::layoutWidget(job.view, job.request);
        // pointSize stays zero when layout throws, and that zero is what the slot records.
        pointSize = widget.size;
        drawn.write(widget, job.request, directory / image.file);
      });
    } catch (const std::exception& exception) {
      failure = exception.what();
    }
    {
      std::lock_guard lock(reportMutex);
      image.error = failure;
      image.pointWidth = pointSize.width;
      image.pointHeight = pointSize.height;
      (failure.empty() ? page.rendered : page.failed)++;
    }
    progress.finished(image.file, failure.empty());
  });

  // The page's HTML is written only after every job has finished, so it sees every image's error
  // and point size.
  page.index = directory / "index.html";
  writeFile(page.index, galleryHtml(page.sections, generatedStamp(), subtitle));
  return page;
}

std::string screenSubtitle(const ui::ScreenClass& screen) { return "screen " + screen.name() + " points"; }

}  // namespace

// Runs the whole gallery and returns its counts, the index to open and how many pictures were
// linked rather than drawn.
GalleryReport renderGallery(const HostOptions& hostOptions, const GalleryOptions& options) {
  auto started = std::chrono::steady_clock::now();
  GalleryReport report;
  DrawnPictures drawn;
  // With more than one screen, each screen's page goes into a subfolder named after the screen.
  const bool severalScreens = options.screens.size() > 1;
  auto addPage = [&](GalleryPage page) {
    report.rendered += page.rendered;
    report.failed += page.failed;
    report.pages.push_back(std::move(page));
  };

  if (!options.scenarios) {
    // Without scenarios, the store is drawn as it currently is, and its timelines serve every
    // screen.
    const std::vector<FamilyTimeline> timelines = requestEveryTimeline(workerCount(options.jobs));
    for (const auto& screen : options.screens) {
      const auto directory = severalScreens ? options.outputDirectory / screen.name() : options.outputDirectory;
      addPage(renderPage(hostOptions, options, screen, timelines, directory, screenSubtitle(screen), drawn));
    }
  } else {
    // Scenarios are drawn at their own moment unless --now moves them: the same pictures every run.
    const Date moment = hostOptions.now ? now() : kScenarioEpoch;
    FixedClock clock(moment);
    const Clock* previousClock = &currentClock();
    setCurrentClock(&clock);
    try {
      ScenarioStore store;
      // Photos for every scenario are drawn once, before any scenario is shown.
      store.drawPhotos(*options.scenarios, moment, workerCount(options.jobs));
      for (const auto& scenario : *options.scenarios) {
        store.show(scenario, moment);
        // Timelines are requested again after each show, so each scenario is drawn from its own
        // store contents.
        const std::vector<FamilyTimeline> timelines = requestEveryTimeline(workerCount(options.jobs));
        for (const auto& screen : options.screens) {
          auto directory = options.outputDirectory / scenario.name;
          if (severalScreens) directory /= screen.name();
          GalleryPage page = renderPage(hostOptions, options, screen, timelines, directory,
                                        "scenario " + scenario.name + " · " + screenSubtitle(screen), drawn);
          page.scenario = scenario.name;
          addPage(std::move(page));
        }
      }
    } catch (...) {
      // The local FixedClock dies with this block, so the previous clock must be restored before
      // the exception leaves this scope.
      setCurrentClock(previousClock);
      throw;
    }
    setCurrentClock(previousClock);
  }

  // A single page drawn from the store is its own index. Any scenario run, or any run with several
  // pages, gets an overview index in the output folder.
  if (report.pages.size() == 1 && !options.scenarios) {
    report.index = report.pages.front().index;
  } else {
    report.index = options.outputDirectory / "index.html";
    writeFile(report.index, galleryPagesHtml(report.pages, options.outputDirectory, generatedStamp()));
  }
  report.reused = drawn.reused();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

}  // namespace purrcast::host
