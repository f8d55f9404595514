#pragma once
// Helpers for the classic and Hermes widget tests: entries, render requests, walking the laid-out
// tree, and golden images (PURRCAST_RECORD_GOLDENS=1 records them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/simple_entry.h"
#include "toolkit/render.h"

namespace purrcast::testing {

// A daytime Bangkok entry with every field set.
SimpleEntry sampleEntry();

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme,
                             bool contentMarginsDisabled = false);

// Everything laid out for a view (content and container background).
struct LaidOutWidget {
  ui::WidgetLayout layout;
  // Every node, depth first: content first, then the background.
  std::vector<const ui::LayoutNode*> nodes() const;
  // The "text" attribute of every text and pixel-lettering node, in order.
  std::vector<std::string> texts() const;
  // The asset names of every image node.
  std::vector<std::string> imageNames() const;
  // The first node of a type whose "text" attribute equals text; nullptr if none.
  const ui::LayoutNode* nodeWithText(const std::string& text) const;
  bool hasText(const std::string& text) const;
  bool hasImage(const std::string& name) const;
};

LaidOutWidget layOut(const ui::View& view, const ui::RenderRequest& request);

// Renders and compares with tests/widgets/home/goldens/<name>.png (or records it).
void expectMatchesGolden(const ui::View& view, const ui::RenderRequest& request, const std::string& name);

}  // namespace purrcast::testing
