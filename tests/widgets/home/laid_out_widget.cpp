/*
 * Implements the LaidOutWidget queries, plus layOut and the golden-image comparison. Every query
 * goes through nodes(), which flattens the content tree and then the background tree into a list
 * of pointers in pre-order. Results keep that order, and the pointers are valid only while the
 * LaidOutWidget lives. Text lookups read the "text" attribute of Text, PixelNumber and PixelText
 * nodes only.
 */
#include "laid_out_widget.h"

#include <algorithm>
#include <filesystem>

#include "toolkit/testing/golden.h"

namespace purrcast::testing {
namespace {

// Pre-order: each node is pushed before its children, and children follow their stored order.
void collect(const ui::LayoutNode& node, std::vector<const ui::LayoutNode*>& out) {
  out.push_back(&node);
  for (const auto& child : node.children) collect(child, out);
}

std::string stringAttribute(const ui::LayoutNode& node, const char* key) {
  const auto found = node.attributes.find(key);
  // A missing or non-string attribute yields "", so such a node reads as having empty text.
  if (found == node.attributes.end() || !found->is_string()) return "";
  return found->get<std::string>();
}

bool carriesText(const ui::LayoutNode& node) {
  return node.type == "Text" || node.type == "PixelNumber" || node.type == "PixelText";
}

std::vector<std::string> attributeOfType(const LaidOutWidget& widget, const char* type, const char* key) {
  std::vector<std::string> found;
  for (const auto* node : widget.nodes()) {
    if (node->type == type) found.push_back(stringAttribute(*node, key));
  }
  return found;
}

}  // namespace

std::vector<const ui::LayoutNode*> LaidOutWidget::nodes() const {
  std::vector<const ui::LayoutNode*> all;
  collect(layout.content.root, all);
  // The background is optional; when present, its nodes follow all content nodes.
  if (layout.background) collect(*layout.background, all);
  return all;
}

std::vector<std::string> LaidOutWidget::texts() const {
  std::vector<std::string> found;
  for (const auto* node : nodes()) {
    if (carriesText(*node)) found.push_back(stringAttribute(*node, "text"));
  }
  return found;
}

std::vector<std::string> LaidOutWidget::imageNames() const { return attributeOfType(*this, "Image", "name"); }

std::vector<std::string> LaidOutWidget::symbolNames() const { return attributeOfType(*this, "SystemImage", "symbol"); }

const ui::LayoutNode* LaidOutWidget::nodeWithText(const std::string& text) const {
  for (const auto* node : nodes()) {
    // Returns the first match in nodes() order, so a text that appears twice resolves to the
    // content copy before any background one.
    if (carriesText(*node) && stringAttribute(*node, "text") == text) return node;
  }
  return nullptr;
}

bool LaidOutWidget::hasText(const std::string& text) const { return nodeWithText(text) != nullptr; }

bool LaidOutWidget::hasImage(const std::string& name) const {
  const auto names = imageNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

LaidOutWidget layOut(const ui::View& view, const ui::RenderRequest& request) {
  return LaidOutWidget{ui::layoutWidget(view, request)};
}

void expectMatchesGolden(const ui::View& view, const ui::RenderRequest& request, const std::string& name) {
  // Pixel art and text edges move by a level or two between machines' rasterisers.
  const ui::testing::GoldenTolerance tolerance{24, 0.995};
  // The golden file is PURRCAST_HOME_GOLDEN_DIR joined with the name plus ".png".
  ui::testing::expectMatchesGolden(ui::renderToImage(view, request),
                                   std::filesystem::path(PURRCAST_HOME_GOLDEN_DIR) / (name + ".png"), tolerance);
}

}  // namespace purrcast::testing
