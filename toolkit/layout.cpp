// The public face of layout: measure, lay out a root, walk the tree for drawing and JSON.
#include "toolkit/layout.h"

#include <cmath>

#include "toolkit/layout_internal.h"

namespace purrcast::ui {

// Searches depth first in preorder, testing the node itself before its children, and returns the
// first match or nullptr when none matches.
const LayoutNode* LayoutNode::find(const std::string& nodeType) const {
  if (type == nodeType) return this;
  for (const auto& child : children) {
    if (const LayoutNode* found = child.find(nodeType)) return found;
  }
  return nullptr;
}

// Collects every match in preorder, including this node when its type matches; the result is empty
// when nothing matches.
std::vector<const LayoutNode*> LayoutNode::findAll(const std::string& nodeType) const {
  std::vector<const LayoutNode*> result;
  if (type == nodeType) result.push_back(this);
  for (const auto& child : children) {
    auto inner = child.findAll(nodeType);
    result.insert(result.end(), inner.begin(), inner.end());
  }
  return result;
}

Size sizeThatFits(const View& view, ProposedSize proposal, const Environment& environment) {
  return layout_detail::measure(view, proposal, environment).size;
}

// Measures once with the bounds' size as the proposal, then centres the chosen size; bounds at (0,
// 0) sized 158 x 158 and a chosen 100 x 40 put the frame at (29, 59). Placement fills result.root,
// and the pass collects the container background and missing images.
LayoutResult layout(const View& view, const Environment& environment, const Rect& bounds) {
  layout_detail::Pass pass;
  const ProposedSize proposal = ProposedSize::of(bounds.size);
  const Size size = layout_detail::measure(view, proposal, environment).size;
  const Rect frame{{bounds.minX() + (bounds.size.width - size.width) / 2, bounds.minY() + (bounds.size.height - size.height) / 2},
                   size};
  LayoutResult result;
  layout_detail::place(view, frame, proposal, environment, std::nullopt, pass, result.root);
  result.containerBackground = std::move(pass.containerBackground);
  result.missingImages = std::move(pass.missingImages);
  return result;
}

namespace {

// Sets the accent flag for an accentable subtree and restores the previous value on the way out,
// so the flag never leaks to siblings. A node's draw receives drawChildren so it can wrap its
// children in pushes and pops; nodes without a draw, or rejected by the filter, still visit their
// children.
void appendFiltered(const LayoutNode& node, DrawRecorder& recorder, const DrawFilter* filter) {
  const bool previousAccent = recorder.accent();
  if (node.accentable) recorder.setAccent(true);
  const std::function<void()> drawChildren = [&]() {
    for (const auto& child : node.children) appendFiltered(child, recorder, filter);
  };
  if (node.payload && node.payload->draw && (filter == nullptr || (*filter)(node))) {
    node.payload->draw(recorder, node, drawChildren);
  } else {
    drawChildren();
  }
  recorder.setAccent(previousAccent);
}

}  // namespace

void appendDrawCommands(const LayoutNode& node, DrawRecorder& recorder) { appendFiltered(node, recorder, nullptr); }

void appendDrawCommands(const LayoutNode& node, DrawRecorder& recorder, const DrawFilter& filter) {
  appendFiltered(node, recorder, &filter);
}

namespace {
// Rounds to three decimals for stable JSON, so 12.34567 becomes 12.346; infinities and NaN are
// returned unchanged.
double rounded(double value) {
  if (!std::isfinite(value)) return value;
  return std::round(value * 1000) / 1000;
}
}  // namespace

nlohmann::json toJson(const LayoutNode& node) {
  nlohmann::json json;
  json["type"] = node.type;
  json["frame"] = {{"x", rounded(node.frame.minX())},
                   {"y", rounded(node.frame.minY())},
                   {"width", rounded(node.frame.size.width)},
                   {"height", rounded(node.frame.size.height)}};
  // Optional keys appear only when they differ from their defaults, so most nodes carry just their
  // type and frame.
  if (!node.attributes.empty()) json["attributes"] = node.attributes;
  if (!node.accessibilityLabel.empty()) json["accessibilityLabel"] = node.accessibilityLabel;
  if (node.accessibilityHidden) json["accessibilityHidden"] = true;
  if (node.accentable) json["accentable"] = true;
  if (!node.children.empty()) {
    json["children"] = nlohmann::json::array();
    for (const auto& child : node.children) json["children"].push_back(toJson(child));
  }
  return json;
}

}  // namespace purrcast::ui
