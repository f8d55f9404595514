#pragma once
// The live preview behind `serve`: the gallery as a web page whose images are drawn on request
// for a chosen scheme, mode, theme and moment, and redrawn when the shared store changes.
//
// Making an entry and its view changes process-wide state (the clock, the random source and, for
// a theme preview, the groups root), so that step takes one mutex; laying the view out, drawing
// and encoding it run on as many threads as the server gives requests to.
// A theme preview never writes the user's store: the server keeps a private copy of the group's
// container in a temporary directory, writes "widget_theme" there and points the render at it.
// The preview never fetches weather either (no service is installed), so it never writes back.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/host_options.h"
#include "host/http_server.h"
#include "host/preview_parameters.h"
#include "system/recently_used_cache.h"
#include "timeline/clock.h"
#include "timeline/random_source.h"
#include "toolkit/render.h"

namespace purrcast::host {

class PreviewServer {
 public:
  // `anchor` is the preview's start time: the time slider moves around it.
  PreviewServer(const HostOptions& options, Date anchor);
  ~PreviewServer();
  PreviewServer(const PreviewServer&) = delete;
  PreviewServer& operator=(const PreviewServer&) = delete;

  // Only requests addressed to 127.0.0.1:port or localhost:port are answered (no DNS rebinding).
  void setPort(int port) { port_ = port; }
  HttpResponse handle(const HttpRequest& request);

  // Bumps the version when the store's contents changed since the last look; returns the version.
  std::uint64_t checkStore();
  std::uint64_t version() const;
  // Looks at the store every second on a thread of its own until the server is destroyed.
  void startWatching();

 private:
  HttpResponse page();
  HttpResponse status();
  HttpResponse details(const std::map<std::string, std::string>& query);
  HttpResponse render(const PreviewRenderParameters& parameters);
  struct PlannedRender {
    ui::View view;
    ui::RenderRequest request;
  };
  PlannedRender plan(const PreviewRenderParameters& parameters);
  std::string renderPng(const PreviewRenderParameters& parameters);
  std::string storeFingerprint();
  void prepareThemeCopy(const std::string& theme);

  HostOptions options_;
  Date anchor_;
  int port_ = 0;
  std::filesystem::path groupsRoot_;
  std::filesystem::path privateRoot_;  // the theme preview's copy of the groups root

  mutable std::mutex renderMutex_;  // held while the clock, random source or groups root are swapped
  FixedClock clock_{0};
  SeededRandomSource random_{0};
  std::atomic<std::uint64_t> version_{1};  // bumped under the render mutex, read without it
  std::string fingerprint_;
  std::uint64_t copiedVersion_ = 0;   // the store version the private copy holds
  std::string copiedTheme_;           // the theme written into the private copy
  system::RecentlyUsedCache<std::string, std::string> pngs_{256, 32 * 1024 * 1024};  // address -> PNG

  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool watchStopping_ = false;
  std::thread watcher_;
};

// The page: controls, and one image per family and fixed presentation of every catalogue row.
std::string previewPageHtml(Date anchor, std::uint64_t version);

}  // namespace purrcast::host
