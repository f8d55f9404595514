#pragma once
// Layout: a pure function from a view, an environment and a proposed size to a tree of
// rectangles. The laid-out tree is what drawing and the JSON tree both read.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "toolkit/draw_list.h"
#include "toolkit/environment.h"
#include "toolkit/layout_types.h"
#include "toolkit/view.h"

namespace purrcast::ui {

struct DrawPayload;  // what a node draws (internal to the toolkit)

struct LayoutNode {
  std::string type;  // "VStack", "Text", "Image", "padding", ...
  Rect frame;        // widget points, absolute
  nlohmann::json attributes = nlohmann::json::object();
  std::string accessibilityLabel;
  bool accessibilityHidden = false;
  bool accentable = false;
  std::vector<LayoutNode> children;
  std::shared_ptr<const DrawPayload> payload;

  // Depth-first search helpers for tests and tools.
  const LayoutNode* find(const std::string& nodeType) const;
  std::vector<const LayoutNode*> findAll(const std::string& nodeType) const;
};

// The size a view chooses for a proposal.
Size sizeThatFits(const View& view, ProposedSize proposal, const Environment& environment);

struct LayoutResult {
  LayoutNode root;                               // content, centred in the bounds
  std::optional<View> containerBackground;       // the first containerBackground() met
  std::vector<std::string> missingImages;        // asset names not in the catalogue
};

// Proposes bounds.size to the view and centres its chosen size in bounds.
LayoutResult layout(const View& view, const Environment& environment, const Rect& bounds);

// Appends the commands that draw a laid-out tree.
void appendDrawCommands(const LayoutNode& root, DrawRecorder& recorder);
// As above, but only the nodes the filter accepts draw their own content (a shape, a text, a
// shadow layer); the children of every node are still visited.
using DrawFilter = std::function<bool(const LayoutNode&)>;
void appendDrawCommands(const LayoutNode& root, DrawRecorder& recorder, const DrawFilter& filter);

// The tree as JSON: type, frame {x, y, width, height} in points, attributes, children.
nlohmann::json toJson(const LayoutNode& node);

}  // namespace purrcast::ui
