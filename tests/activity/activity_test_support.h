/*
 * Helpers shared by the activity tests. activityRequest builds the render request for a
 * presentation at the fixed test now, and layOut lays a presentation out with that request and
 * returns the root node. texts, images and findLabel read back what was drawn.
 */
#pragma once
#include <string>
#include <vector>

#include "activity/live_activity.h"
#include "artwork/artwork.h"
#include "toolkit/layout.h"
#include "toolkit/render.h"

namespace purrcast::testing {

// 2026-12-13T14:30:00Z.
inline constexpr Date kActivityTestNow = 1797172200;

inline ui::RenderRequest activityRequest(ActivityPresentation presentation,
                                         ui::ColorScheme scheme = ui::ColorScheme::dark) {
  const ActivityCanvas canvas = activityCanvas(presentation);
  ui::RenderRequest request;
  request.family = canvas.family;
  request.size = canvas.size;
  request.colorScheme = scheme;
  request.contentMarginsDisabled = true;
  // Views take the time from the request, so pinning it to the test now keeps countdowns and clock
  // labels stable.
  request.now = kActivityTestNow;
  request.scale = 3;
  request.services = ui::defaultServices();
  // The empty deleter lets the shared_ptr point at the catalogue, which is returned by reference,
  // without ever deleting it.
  request.services.imageCatalogue =
      std::shared_ptr<const ui::ImageCatalogue>(&artwork::artworkCatalogue(), [](const ui::ImageCatalogue*) {});
  return request;
}

inline ui::LayoutNode layOut(const WeatherWidgetAttributes& attributes, const WeatherWidgetAttributes::ContentState& state,
                             ActivityPresentation presentation) {
  return ui::layoutWidget(activityPresentationView(attributes, state, presentation), activityRequest(presentation))
      .content.root;
}

inline std::vector<std::string> texts(const ui::LayoutNode& root) {
  std::vector<std::string> out;
  // A Text node without a source gives an empty string, so the result keeps one entry per node, in
  // findAll's order.
  for (const auto* node : root.findAll("Text")) out.push_back(node->attributes.value("source", ""));
  return out;
}

inline std::vector<std::string> images(const ui::LayoutNode& root) {
  std::vector<std::string> out;
  for (const auto* node : root.findAll("Image")) out.push_back(node->attributes.value("name", ""));
  return out;
}

// Searches depth first, the node before its children. The first non-empty label wins, and an empty
// string means none was found.
inline std::string findLabel(const ui::LayoutNode& node) {
  if (!node.accessibilityLabel.empty()) return node.accessibilityLabel;
  for (const auto& child : node.children) {
    if (auto label = findLabel(child); !label.empty()) return label;
  }
  return "";
}

}  // namespace purrcast::testing
