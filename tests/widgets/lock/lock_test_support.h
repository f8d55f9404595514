/*
 * Builds the shared pieces for lock-screen layout tests. These are a render request pinned to one
 * moment at scale 2 with the real artwork catalogue, a sample weather entry, and helpers that walk
 * a laid-out tree for the nodes of one type. Further helpers read those nodes' text sources or
 * image names.
 */
#pragma once
// Laying out lock-screen views for tests: real text engine and artwork, fixed time.
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "timeline/simple_entry.h"
#include "toolkit/layout.h"
#include "toolkit/render.h"

namespace purrcast::testing {

// 2026-12-13T14:30:00Z.
inline constexpr Date kLockTestNow = 1797172200;

inline ui::Services lockTestServices() {
  ui::Services services = ui::defaultServices();
  // The catalogue comes back as a reference, so the pointer gets a deleter that does nothing;
  // dropping the last copy of the services never frees it.
  services.imageCatalogue =
      std::shared_ptr<const ui::ImageCatalogue>(&artwork::artworkCatalogue(), [](const ui::ImageCatalogue*) {});
  return services;
}

inline ui::RenderRequest lockRequest(ui::WidgetFamily family, ui::RenderingMode mode = ui::RenderingMode::fullColor,
                                     ui::ColorScheme scheme = ui::ColorScheme::dark) {
  ui::RenderRequest request;
  request.family = family;
  request.renderingMode = mode;
  request.colorScheme = scheme;
  // Every request shares the same moment, so any view that reads the time lays out identically on
  // every run.
  request.now = kLockTestNow;
  request.scale = 2;
  request.services = lockTestServices();
  return request;
}

// A typical entry: 14 degrees, daylight, a named condition symbol and a two-part place name with a
// comma.
inline SimpleEntry dublinEntry() {
  SimpleEntry entry;
  entry.date = kLockTestNow;
  entry.city = "Dublin, Leinster";
  entry.temperature = 14;
  entry.symbolName = "cloud.sun.fill";
  entry.isDaylight = true;
  entry.aqi = 1;
  entry.widgetTheme = "default";
  entry.conditionText = "Partly Cloudy";
  entry.bandTheme = "Default Cat";
  return entry;
}

// Depth-first, each node before its children, so matches come out in tree order.
inline void collect(const ui::LayoutNode& node, const std::string& type, std::vector<const ui::LayoutNode*>& out) {
  if (node.type == type) out.push_back(&node);
  for (const auto& child : node.children) collect(child, type, out);
}

// The pointers borrow from root, so the tree must outlive the returned vector.
inline std::vector<const ui::LayoutNode*> nodesOfType(const ui::LayoutNode& root, const std::string& type) {
  std::vector<const ui::LayoutNode*> out;
  collect(root, type, out);
  return out;
}

// The texts as written (symbols as "[name]"), in tree order.
inline std::vector<std::string> textSources(const ui::LayoutNode& root) {
  std::vector<std::string> texts;
  for (const auto* node : nodesOfType(root, "Text")) texts.push_back(node->attributes.value("source", ""));
  return texts;
}

inline std::vector<std::string> imageNames(const ui::LayoutNode& root) {
  std::vector<std::string> names;
  for (const auto* node : nodesOfType(root, "Image")) names.push_back(node->attributes.value("name", ""));
  return names;
}

}  // namespace purrcast::testing
