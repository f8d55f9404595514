#pragma once
// The gallery: every catalogue row in every family it offers, light and dark (lock-screen kinds in
// their three rendering modes), plus the fixed presentations, rendered in parallel to PNG files
// with an index.html.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/host_options.h"
#include "host/scenarios.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/render.h"

namespace purrcast::host {

struct GalleryImage {
  std::string file;  // relative to the gallery directory
  std::string caption;
  std::string error;  // empty when rendered
  double pointWidth = 0;
  double pointHeight = 0;
};

struct GallerySection {
  const WidgetConfiguration* configuration = nullptr;
  nlohmann::json timeline;  // {"entries": [...], "policy": {...}} or null
  std::string error;        // why the row has no images
  std::vector<GalleryImage> images;
};

struct GalleryOptions {
  std::filesystem::path outputDirectory = "out/gallery";
  unsigned jobs = 0;  // 0: every core
  bool progressBar = false;
  std::vector<ui::ScreenClass> screens{ui::referenceScreen()};
  // None: the current store, drawn into the output directory itself. Otherwise one page per
  // scenario (and screen, when there are several) in folders of their own, and an index of them.
  std::optional<std::vector<Scenario>> scenarios;
};

// One index.html with its pictures.
struct GalleryPage {
  std::string scenario;  // empty for the current store
  std::string screen;
  std::filesystem::path index;
  std::vector<GallerySection> sections;
  int rendered = 0;
  int failed = 0;
};

struct GalleryReport {
  std::vector<GalleryPage> pages;
  int rendered = 0;
  int failed = 0;
  int reused = 0;  // of the rendered, pictures the same as an earlier one's, linked to its file
  double seconds = 0;
  std::filesystem::path index;  // the page's, or the index of the pages
};

GalleryReport renderGallery(const HostOptions& hostOptions, const GalleryOptions& options);
// `subtitle` says what the page shows ("scenario welsh-village · screen 320x568").
std::string galleryHtml(const std::vector<GallerySection>& sections, const std::string& generatedAt,
                        const std::string& subtitle = {});
// The index of several pages: a link and a count for each.
std::string galleryPagesHtml(const std::vector<GalleryPage>& pages, const std::filesystem::path& directory,
                             const std::string& generatedAt);

}  // namespace purrcast::host
