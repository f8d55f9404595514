#pragma once
// What the home-screen widget tests read from a laid-out widget (its texts, pictures and symbols),
// and their golden images (PURRCAST_RECORD_GOLDENS=1 records them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/render.h"

namespace purrcast::testing {

// Everything laid out for a view (content and container background).
struct LaidOutWidget {
  ui::WidgetLayout layout;
  // Every node, depth first: content first, then the background.
  std::vector<const ui::LayoutNode*> nodes() const;
  // The "text" attribute of every text and pixel-lettering node, in order.
  std::vector<std::string> texts() const;
  // The asset names of every image node, and the names of every system symbol.
  std::vector<std::string> imageNames() const;
  std::vector<std::string> symbolNames() const;
  // The first node of a type whose "text" attribute equals text; nullptr if none.
  const ui::LayoutNode* nodeWithText(const std::string& text) const;
  bool hasText(const std::string& text) const;
  bool hasImage(const std::string& name) const;
};

LaidOutWidget layOut(const ui::View& view, const ui::RenderRequest& request);

// Renders and compares with tests/widgets/home/goldens/<name>.png (or records it).
void expectMatchesGolden(const ui::View& view, const ui::RenderRequest& request, const std::string& name);

}  // namespace purrcast::testing
