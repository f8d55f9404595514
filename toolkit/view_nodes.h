/*
 * Holds the data behind each View as a tagged union: every factory or modifier in view.h stores
 * one alternative of ViewNode, and modifiers wrap the view they modify as a `child` field. A View
 * keeps a shared pointer to a const ViewNode, so a tree built from the same values shares its
 * subtrees instead of copying them. The layout engine switches on the active alternative and
 * recurses into children. Containers keep their children as a vector, and readers keep a callback
 * that produces the child later.
 */
#pragma once
// The inside of a view value: one node kind per factory or modifier. Read by the layout engine;
// widget code uses view.h instead.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/view.h"

namespace purrcast::ui {

struct EmptyNode {};

// One node stores the whole run list from either Text overload. The single-string form is
// presumably a list with one run.
struct TextNode {
  std::vector<TextRun> runs;
  std::optional<Font> font;
  std::optional<FontWeight> weight;
  std::optional<Paint> color;
  std::optional<double> tracking;
  std::optional<int> lineLimit;
  std::optional<double> minimumScaleFactor;
  std::optional<TextAlignment> alignment;
  bool tightening = false;
  bool monospacedDigits = false;
};

struct ImageNode {
  // Records which Image factory built the node: Image(assetName), Image(bitmap, name) or
  // SystemImage.
  enum class Source { asset, bitmap, symbol };
  Source source = Source::asset;
  std::string name;
  SharedBitmap bitmap;
  bool resizable = false;
  bool smooth = true;
  std::optional<Paint> color;  // symbols
  std::optional<Font> font;    // symbols
};

struct ShapeNode {
  ShapeGeometry geometry;
  std::string name;
  std::optional<Paint> fill;
  std::optional<Paint> stroke;
  double lineWidth = 1;
  // Set by strokeBorder, which draws inside the outline; stroke centres the line on it.
  bool strokeInside = false;
};

struct StackNode {
  Axis axis = Axis::vertical;
  // Both alignment kinds are kept because VStack takes a horizontal one and HStack a vertical one.
  // `axis` tells them apart.
  HorizontalAlignment horizontalAlignment = HorizontalAlignment::center;
  VerticalAlignment verticalAlignment = VerticalAlignment::center;
  std::optional<double> spacing;
  std::vector<View> children;
};

struct ZStackNode {
  Alignment alignment;
  std::vector<View> children;
};

struct SpacerNode {
  std::optional<double> minLength;
};

struct FrameNode {
  std::optional<double> width;
  std::optional<double> height;
  Alignment alignment;
  View child;
};

struct FlexibleFrameNode {
  FlexibleFrame frame;
  View child;
};

struct PaddingNode {
  EdgeInsets insets;
  View child;
};

struct BackgroundNode {
  View child;
  View decoration;
  Alignment alignment;
  // The same node serves background() and overlay(); the flag decides whether `decoration` goes
  // behind or in front of `child`.
  bool isOverlay = false;
};

struct AspectRatioNode {
  std::optional<double> ratio;
  ContentMode mode = ContentMode::fit;
  View child;
};

struct FixedSizeNode {
  bool horizontal = true;
  bool vertical = true;
  View child;
};

struct LayoutPriorityNode {
  double priority = 0;
  View child;
};

struct OffsetNode {
  double x = 0;
  double y = 0;
  View child;
};

struct EffectNode {
  // A single node covers all eight effect kinds. `kind` selects which of the fields below the
  // effect reads.
  enum class Kind { shadow, opacity, blur, scale, rotation, clip, hidden, compositingGroup };
  Kind kind = Kind::opacity;
  ShadowStyle shadow;
  double amount = 1;  // opacity, blur radius, rotation degrees, horizontal scale
  double verticalScale = 1;
  ShapeGeometry clipShape;
  View child;
};

struct AccessibilityNode {
  std::optional<std::string> label;
  std::optional<bool> hidden;
  std::optional<bool> accentable;
  View child;
};

// What a view would measure at its design size; recorded in the laid-out tree for tools that
// compare it with the size drawn.
struct DesignSizeNode {
  Size size;
  View child;
};

struct ContainerBackgroundNode {
  View background;
  View child;
};

struct EnvironmentNode {
  std::function<void(Environment&)> change;
  View child;
};

struct ViewThatFitsNode {
  std::vector<View> children;
  Axes axes = Axes::both;
};

struct GeometryReaderNode {
  // The view is built only once a size is known, so `content` runs during layout, not at
  // construction.
  std::function<View(Size)> content;
};

struct EnvironmentReaderNode {
  std::function<View(const Environment&)> content;
};

struct CustomNode {
  CustomView view;
};

// The alternative order is part of the type, so adding or reordering kinds changes every
// std::variant index and every visitor that switches on them.
struct ViewNode {
  std::variant<EmptyNode, TextNode, ImageNode, ShapeNode, StackNode, ZStackNode, SpacerNode, FrameNode,
               FlexibleFrameNode, PaddingNode, BackgroundNode, AspectRatioNode, FixedSizeNode,
               LayoutPriorityNode, OffsetNode, EffectNode, AccessibilityNode, DesignSizeNode, ContainerBackgroundNode,
               EnvironmentNode, ViewThatFitsNode, GeometryReaderNode, EnvironmentReaderNode, CustomNode>
      content;
};

}  // namespace purrcast::ui
