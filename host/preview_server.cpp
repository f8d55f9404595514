/*
 * Serves the live preview: handle checks the Host header and routes each path to the page, a
 * rendered PNG, the store version, the catalogue status or the details fragment. Rendering and the
 * details swap the process-wide clock, random source and groups root under renderMutex_, and
 * RenderStateGuard puts them back. A watcher thread fingerprints the store each second and raises
 * version_ on any change; the version keys the PNG cache and makes the page reload its pictures. A
 * theme preview is drawn from a private store copy in a temporary directory, so the real store is
 * never written.
 */
#include "host/preview_server.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "host/html.h"
#include "host/render_support.h"
#include "host/widget_lookup.h"
#include "store/suite.h"
#include "toolkit/render.h"
#include "weather/weather.h"

namespace purrcast::host {
namespace {

const std::string kGroup(store::kAppGroupIdentifier);

// Puts back the process-wide clock, random source and groups root a render swapped.
class RenderStateGuard {
 public:
  // Takes the current clock, random source and groups root when made, so whatever is set
  // afterwards is undone when the guard leaves scope, on an exception too.
  explicit RenderStateGuard(std::filesystem::path groupsRoot)
      : clock_(&currentClock()), random_(&currentRandomSource()), groupsRoot_(std::move(groupsRoot)) {}
  ~RenderStateGuard() {
    setCurrentClock(clock_);
    setCurrentRandomSource(random_);
    store::setGroupsRoot(groupsRoot_);
  }
  RenderStateGuard(const RenderStateGuard&) = delete;
  RenderStateGuard& operator=(const RenderStateGuard&) = delete;

 private:
  const Clock* clock_;
  RandomSource* random_;
  std::filesystem::path groupsRoot_;
};

// Strings as they are, booleans as true or false, integers and doubles as numbers (doubles to 15
// significant digits), and the remaining kind as its elements in brackets separated by commas. The
// same text feeds both the fingerprint and the details table.
std::string valueText(const store::Value& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::string>) {
          return held;
        } else if constexpr (std::is_same_v<Held, bool>) {
          return held ? "true" : "false";
        } else if constexpr (std::is_same_v<Held, std::int64_t> || std::is_same_v<Held, double>) {
          std::ostringstream text;
          text.precision(15);
          text << held;
          return text.str();
        } else {
          std::ostringstream text;
          text << "[";
          for (std::size_t index = 0; index < held.size(); ++index) text << (index ? ", " : "") << held[index];
          text << "]";
          return text.str();
        }
      },
      value);
}

// Whole seconds in UTC; ? when gmtime_r cannot convert the value.
std::string isoDate(Date seconds) {
  auto whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&whole, &parts) == nullptr) return "?";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Invalid UTF-8 in a string is replaced instead of making dump throw.
HttpResponse jsonResponse(const nlohmann::json& value) {
  HttpResponse response;
  response.contentType = "application/json";
  response.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

// Copies the files of the real container (the photos) beside the copied database; links are
// not followed, so the copy never reaches outside the container.
void copyContainerFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::string& databaseName) {
  // Errors are tolerated: a missing source copies nothing, and each entry's error is cleared
  // below, so one file that fails does not stop the rest.
  std::error_code error;
  if (!std::filesystem::is_directory(from, error)) return;
  std::filesystem::recursive_directory_iterator walk(from, std::filesystem::directory_options::none, error);
  for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
    const auto& item = *walk;
    auto relative = item.path().lexically_relative(from);
    // Links are skipped, and a linked directory is not descended into.
    if (item.is_symlink(error)) {
      if (item.is_directory(error)) walk.disable_recursion_pending();
      continue;
    }
    if (item.is_directory(error)) {
      std::filesystem::create_directories(to / relative, error);
    } else if (item.is_regular_file(error) && item.path().filename().string().rfind(databaseName, 0) != 0) {
      std::filesystem::copy_file(item.path(), to / relative, std::filesystem::copy_options::overwrite_existing, error);
    }
    error.clear();
  }
}

}  // namespace

// Records the real groups root that every guard restores, creates the private root with mkdtemp,
// and takes the first fingerprint, so the watcher raises the version only for a change made after
// start.
PreviewServer::PreviewServer(const HostOptions& options, Date anchor)
    : options_(options), anchor_(anchor), groupsRoot_(store::groupsRoot()) {
  // The preview shows what is stored; it never fetches weather and so never writes the store.
  weather::setCurrentWeatherService(nullptr);
  store::setGroupsRoot(groupsRoot_);
  std::string pattern = (std::filesystem::temp_directory_path() / "purrcast-preview-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  privateRoot_ = pattern;
  fingerprint_ = storeFingerprint();
}

// The stop flag is set under the mutex and the watcher woken at once, so it exits without
// finishing its one-second wait; it is joined before the private root is removed.
PreviewServer::~PreviewServer() {
  {
    std::lock_guard lock(watchMutex_);
    watchStopping_ = true;
  }
  watchWake_.notify_all();
  if (watcher_.joinable()) watcher_.join();
  std::error_code error;
  std::filesystem::remove_all(privateRoot_, error);
}

void PreviewServer::startWatching() {
  watcher_ = std::thread([this] {
    std::unique_lock lock(watchMutex_);
    // Waits up to one second or until stopping is set; the lock is released while the store is
    // checked, so the destructor can set the flag meanwhile.
    while (!watchWake_.wait_for(lock, std::chrono::seconds(1), [this] { return watchStopping_; })) {
      lock.unlock();
      try {
        checkStore();
      } catch (const std::exception&) {
        // A store being rewritten may fail one look; the next one sees it.
      }
      lock.lock();
    }
  });
}

std::uint64_t PreviewServer::version() const { return version_.load(); }

// Holds the render mutex, so the fingerprint is taken with the real groups root in place and never
// while a render has the private one set. The version rises only when the fingerprint differs.
std::uint64_t PreviewServer::checkStore() {
  std::lock_guard lock(renderMutex_);
  std::string fingerprint = storeFingerprint();
  if (fingerprint != fingerprint_) {
    fingerprint_ = std::move(fingerprint);
    ++version_;
  }
  return version_;
}

// The store's whole contents, hashed; called with the render mutex held (the real root in place).
std::string PreviewServer::storeFingerprint() {
  auto suite = store::Suite::open(kGroup);
  if (!suite) return "no suite";
  std::string text;
  for (const auto& [key, value] : suite->all()) {
    text += key;
    // Separators between fields and after each entry keep one entry's key, kind and value from
    // running into the next.
    text += '\x1f';
    text += store::kindName(value);
    text += '\x1f';
    text += valueText(value);
    text += '\x1e';
  }
  // Length plus std::hash of the text: a change goes unseen only if both come out equal.
  return std::to_string(text.size()) + ":" + std::to_string(std::hash<std::string>{}(text));
}

// Called from plan with the render mutex and a guard held. The private copy is rebuilt only when
// the version moved since the last copy; otherwise only the theme is written again, and only if it
// differs. The groups root is left pointing at the private root, which the caller's guard
// restores.
void PreviewServer::prepareThemeCopy(const std::string& theme) {
  const std::uint64_t version = version_.load();
  if (copiedVersion_ != version) {
    std::map<std::string, store::Value> values;
    // The real values and paths are read before the root is switched; after it, these calls would
    // name the private copy.
    if (auto real = store::Suite::open(kGroup)) values = real->all();
    auto realContainer = store::containerDirectory(kGroup);
    auto databasePath = store::Suite::databasePath(kGroup);
    std::error_code error;
    std::filesystem::remove_all(privateRoot_ / kGroup, error);
    store::setGroupsRoot(privateRoot_);
    auto copy = store::Suite::openCreatingContainer(kGroup);
    if (!copy || !copy->setAll(values)) throw std::runtime_error("cannot write the preview's private store copy");
    copy.reset();
    if (realContainer && databasePath) {
      copyContainerFiles(*realContainer, privateRoot_ / kGroup, databasePath->filename().string());
    }
    copiedVersion_ = version;
    // A fresh copy holds the stored theme, so the requested one must be written again.
    copiedTheme_.clear();
  }
  store::setGroupsRoot(privateRoot_);
  if (copiedTheme_ != theme) {
    auto copy = store::Suite::open(kGroup);
    if (!copy || !copy->setString("widget_theme", theme)) {
      throw std::runtime_error("cannot write the theme into the preview's private store copy");
    }
    copiedTheme_ = theme;
  }
}

// Takes the render mutex and sets the clock to the requested moment and a random source seeded
// from --seed or 1. A fixed presentation brings its own family and view; otherwise the first entry
// of the provider's timeline is viewed, and its date, not the requested moment, goes into the
// render request.
PreviewServer::PlannedRender PreviewServer::plan(const PreviewRenderParameters& parameters) {
  std::lock_guard lock(renderMutex_);
  RenderStateGuard guard(groupsRoot_);
  clock_.set(parameters.now);
  setCurrentClock(&clock_);
  // Reseeded for every picture, so one address always shows the same quip.
  random_ = SeededRandomSource(options_.seed.value_or(1));
  setCurrentRandomSource(&random_);
  if (parameters.theme) prepareThemeCopy(*parameters.theme);

  const WidgetConfiguration& configuration = *parameters.configuration;
  PlannedRender planned;
  ui::WidgetFamily family;
  Date date = parameters.now;
  if (parameters.presentation) {
    const auto& presentation = configuration.fixedPresentations.at(*parameters.presentation);
    family = presentation.family;
    planned.view = presentation.view();
  } else {
    family = *parameters.family;
    AnyTimeline timeline = requestTimeline(*configuration.provider, TimelineContext{family, false});
    // An empty timeline throws, which render answers with 500.
    if (timeline.entries.empty()) throw std::runtime_error("the timeline has no entries");
    const AnyEntry& entry = timeline.entries.front();
    date = entry.date;
    planned.view = configuration.view(entry);
  }
  planned.request = makeRenderRequest(options_, family, parameters.scheme, parameters.mode, 2,
                                      configuration.contentMarginsDisabled.value_or(false), date);
  return planned;
}

// The cache key adds the store version, so a store change makes every earlier picture a miss. Only
// plan runs under the mutex; layout, drawing and encoding run outside it.
std::string PreviewServer::renderPng(const PreviewRenderParameters& parameters) {
  const std::string key = parameters.canonicalKey() + "|v=" + std::to_string(version_.load());
  if (auto cached = pngs_.find(key)) return *cached;
  // The entry and its view are made one at a time, since they read the process's clock, random
  // source and store; a view is a value, so laying it out, drawing and encoding run in parallel.
  const PlannedRender planned = plan(parameters);
  // A view may choose (a photo widget's quip) as it learns its family during layout: from a source
  // of this picture's own, so that one address still shows one quip while others render.
  const ui::RenderedImage image = withSeededRandomSource(
      options_.seed.value_or(1), [&] { return ui::renderToImage(planned.view, planned.request); });
  std::string png = ui::encodePng(image.bitmap);
  pngs_.add(key, png, png.size());
  return png;
}

// A family picture of a kind without provider or view is answered 501 naming what is missing;
// fixed presentations of such a kind still render. Any exception while rendering becomes a 500
// with its message.
HttpResponse PreviewServer::render(const PreviewRenderParameters& parameters) {
  const auto& configuration = *parameters.configuration;
  if (parameters.family && (!configuration.provider || !configuration.view)) {
    return errorResponse(501, (!configuration.provider ? configuration.providerName : configuration.viewName) +
                                  " is not built yet");
  }
  HttpResponse response;
  try {
    response.body = renderPng(parameters);
  } catch (const std::exception& error) {
    return errorResponse(500, std::string("render failed: ") + error.what());
  }
  response.contentType = "image/png";
  return response;
}

HttpResponse PreviewServer::status() {
  nlohmann::json kinds = nlohmann::json::array();
  for (const auto& configuration : WeatherWidgetBundle::body()) {
    nlohmann::json families = nlohmann::json::array();
    for (auto family : configuration.widgetFamilies()) families.push_back(std::string(ui::name(family)));
    nlohmann::json presentations = nlohmann::json::array();
    for (const auto& presentation : configuration.fixedPresentations) presentations.push_back(presentation.label);
    // A kind with no families counts as built here, so its row has no reason.
    bool built = families.empty() || (configuration.provider && configuration.view);
    nlohmann::json row = {{"kind", configuration.kind},
                          {"built", built},
                          {"families", families},
                          {"presentations", presentations}};
    if (!built) {
      row["reason"] = (!configuration.provider ? configuration.providerName : configuration.viewName) +
                      " is not built yet";
    }
    kinds.push_back(row);
  }
  return jsonResponse({{"version", version()}, {"anchor", anchor_}, {"kinds", kinds}});
}

// Accepts only now and v, refusing any other name with 400; v is not read. The clock is moved to
// the chosen moment under the render mutex, so the main timeline below is shown as of that time.
HttpResponse PreviewServer::details(const std::map<std::string, std::string>& query) {
  Date moment = anchor_;
  for (const auto& [name, value] : query) {
    if (name == "now") {
      auto date = checkPreviewTime(value, anchor_);
      if (!date) return errorResponse(400, "now must be whole seconds since 1970 within a week of the start");
      moment = *date;
    } else if (name != "v") {
      return errorResponse(400, "unknown parameter");
    }
  }
  std::lock_guard lock(renderMutex_);
  RenderStateGuard guard(groupsRoot_);
  clock_.set(moment);
  setCurrentClock(&clock_);
  std::ostringstream html;
  html << "<p>Preview time <b>" << escapeHtml(isoDate(moment)) << "</b></p>";
  auto suite = store::Suite::open(kGroup);
  if (!suite) {
    html << "<p class=\"error\">No shared store yet: run <code>purrcast-widgets store demo</code>.</p>";
  } else {
    html << "<details><summary>Shared store: " << escapeHtml(suite->string("city").value_or("no city"))
         << "</summary><table><tr><th>key</th><th>kind</th><th>value</th></tr>";
    for (const auto& [key, value] : suite->all()) {
      html << "<tr><td>" << escapeHtml(key) << "</td><td>" << escapeHtml(store::kindName(value)) << "</td><td><code>"
           << escapeHtml(valueText(value)) << "</code></td></tr>";
    }
    html << "</table></details>";
  }
  // The store handle is closed before the provider runs.
  suite.reset();
  // The main timeline is the HermesWidget provider's, requested for systemSmall; a missing kind or
  // provider leaves this part out, and a provider that throws shows its message instead.
  if (const auto* main = WeatherWidgetBundle::find("HermesWidget"); main && main->provider) {
    try {
      AnyTimeline timeline = requestTimeline(*main->provider, TimelineContext{ui::WidgetFamily::systemSmall, false});
      html << "<details open><summary>Main timeline at this time: " << timeline.entries.size()
           << " entries</summary><table><tr><th>date</th><th>entry</th></tr>";
      for (const auto& entry : timeline.entries) {
        html << "<tr><td>" << escapeHtml(isoDate(entry.date)) << "</td><td><code>"
             << escapeHtml(entry.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
             << "</code></td></tr>";
      }
      html << "</table></details>";
    } catch (const std::exception& error) {
      html << "<p class=\"error\">" << escapeHtml(error.what()) << "</p>";
    }
  }
  HttpResponse response;
  response.contentType = "text/html; charset=utf-8";
  response.body = html.str();
  return response;
}

HttpResponse PreviewServer::page() {
  HttpResponse response;
  response.contentType = "text/html; charset=utf-8";
  response.body = previewPageHtml(anchor_, version());
  // The policy lets only the page's inline script and style run, and lets images and fetches reach
  // this server alone.
  response.headers.emplace_back("Content-Security-Policy",
                                "default-src 'none'; img-src 'self'; connect-src 'self'; "
                                "script-src 'unsafe-inline'; style-src 'unsafe-inline'; base-uri 'none'; "
                                "form-action 'none'; frame-ancestors 'none'");
  return response;
}

HttpResponse PreviewServer::handle(const HttpRequest& request) {
  const std::string port = ":" + std::to_string(port_);
  if (request.host != "127.0.0.1" + port && request.host != "localhost" + port) {
    return errorResponse(421, "this preview answers only requests addressed to 127.0.0.1" + port);
  }
  HttpResponse response;
  if (request.path == "/") {
    // The page itself takes no query; any parameter gets 400.
    response = request.query.empty() ? page() : errorResponse(400, "the page takes no parameters");
  } else if (request.path == "/render") {
    auto checked = checkRenderParameters(request.query, anchor_);
    response = checked.parameters ? render(*checked.parameters) : errorResponse(400, checked.error);
  } else if (request.path == "/version") {
    response = jsonResponse({{"version", version()}});
  } else if (request.path == "/status") {
    response = status();
  } else if (request.path == "/details") {
    response = details(request.query);
  } else {
    response = errorResponse(404, "not found");
  }
  // Every answer, errors included, is marked no-store.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace purrcast::host
