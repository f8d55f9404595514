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
};

struct GalleryReport {
  std::vector<GallerySection> sections;
  int rendered = 0;
  int failed = 0;
  double seconds = 0;
  std::filesystem::path index;
};

GalleryReport renderGallery(const HostOptions& hostOptions, const GalleryOptions& options);
std::string galleryHtml(const std::vector<GallerySection>& sections, const std::string& generatedAt);

}  // namespace purrcast::host
