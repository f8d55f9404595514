/*
 * Builds the immutable view tree: each builder and modifier wraps a node kind in a shared const
 * ViewNode and returns a View that points at it. Most modifiers wrap the current view as the child
 * of a new node, so a later modifier encloses all earlier ones and the order of calls decides the
 * nesting. Text and image modifiers instead edit a copy of a bare text or image node in place, and
 * otherwise fall back to an EnvironmentNode that carries the change as a callback. Shapes keep
 * their geometry beside their ShapeNode, so fill and stroke can rebuild the node while clipShape
 * reuses the geometry alone.
 */
#include "toolkit/view.h"

#include <utility>

#include "toolkit/view_nodes.h"

namespace purrcast::ui {
namespace {

// Every builder in this file goes through here, so each View holds a node that is never changed
// after creation and can be shared between trees.
template <typename NodeKind>
View make(NodeKind node) {
  return View(std::make_shared<const ViewNode>(ViewNode{std::move(node)}));
}

// A copy of the text node, when the view is a bare text.
std::optional<TextNode> textOf(const View& view) {
  // Returns a copy so that the modifier edits a fresh node; the original view, which other trees
  // may share, keeps its old node.
  if (const auto* text = std::get_if<TextNode>(&view.node().content)) return *text;
  return std::nullopt;
}

std::optional<ImageNode> imageOf(const View& view) {
  // Returns an image of any source; modifiers that apply only to symbols check the source
  // themselves.
  if (const auto* image = std::get_if<ImageNode>(&view.node().content)) return *image;
  return std::nullopt;
}

View withEnvironment(const View& view, std::function<void(Environment&)> change) {
  // The change is stored, not applied: the node holds the callback together with the wrapped view.
  return make(EnvironmentNode{std::move(change), view});
}

}  // namespace

// A default View is empty rather than null, so node() and isEmpty() can dereference without
// checks.
View::View() : node_(std::make_shared<const ViewNode>(ViewNode{EmptyNode{}})) {}
View::View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {
  // A null node is turned into an empty one, keeping node_ non-null for every View.
  if (!node_) node_ = std::make_shared<const ViewNode>(ViewNode{EmptyNode{}});
}

bool View::isEmpty() const { return std::holds_alternative<EmptyNode>(node_->content); }

// ---- Text ----

View View::font(const Font& newFont) const {
  // Checks a bare text first, then a symbol image, and only then wraps the view in an environment
  // change; a text inside padding or a stack therefore takes the environment path.
  if (auto text = textOf(*this)) {
    text->font = newFont;
    return make(std::move(*text));
  }
  // Only symbol images take a font directly; asset and bitmap images fall through to the
  // environment change.
  if (auto image = imageOf(*this); image && image->source == ImageNode::Source::symbol) {
    image->font = newFont;
    return make(std::move(*image));
  }
  return withEnvironment(*this, [newFont](Environment& environment) { environment.font = newFont; });
}

View View::font(double size, FontWeight weight, FontDesign design) const {
  // Fonts built this way always have monospacedDigits off, so calling this after monospacedDigit()
  // on the same text drops the tabular digits.
  return font(Font{size, weight, design, false});
}

View View::fontWeight(FontWeight weight) const {
  // Sets the text node's own weight field, leaving its font as it was; a symbol image is not
  // handled here and gets the environment change instead.
  if (auto text = textOf(*this)) {
    text->weight = weight;
    return make(std::move(*text));
  }
  return withEnvironment(*this, [weight](Environment& environment) { environment.font.weight = weight; });
}

// Forwards to foregroundStyle, so a colour takes the same text, symbol and environment paths as
// any paint.
View View::foregroundColor(const Color& color) const { return foregroundStyle(color); }

View View::foregroundStyle(const Paint& paint) const {
  if (auto text = textOf(*this)) {
    text->color = paint;
    return make(std::move(*text));
  }
  if (auto image = imageOf(*this); image && image->source == ImageNode::Source::symbol) {
    image->color = paint;
    return make(std::move(*image));
  }
  return withEnvironment(*this, [paint](Environment& environment) { environment.foregroundStyle = paint; });
}

View View::tracking(double points) const {
  if (auto text = textOf(*this)) {
    text->tracking = points;
    return make(std::move(*text));
  }
  return withEnvironment(*this, [points](Environment& environment) { environment.tracking = points; });
}

View View::lineLimit(int lines) const {
  if (auto text = textOf(*this)) {
    text->lineLimit = lines;
    return make(std::move(*text));
  }
  return withEnvironment(*this, [lines](Environment& environment) { environment.lineLimit = lines; });
}

View View::minimumScaleFactor(double factor) const {
  if (auto text = textOf(*this)) {
    text->minimumScaleFactor = factor;
    return make(std::move(*text));
  }
  return withEnvironment(*this, [factor](Environment& environment) { environment.minimumScaleFactor = factor; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
  if (auto text = textOf(*this)) {
    text->alignment = alignment;
    return make(std::move(*text));
  }
  return withEnvironment(*this,
                         [alignment](Environment& environment) { environment.multilineTextAlignment = alignment; });
}

View View::monospacedDigit() const {
  if (auto text = textOf(*this)) {
    text->monospacedDigits = true;
    return make(std::move(*text));
  }
  return withEnvironment(*this, [](Environment& environment) { environment.font.monospacedDigits = true; });
}

View View::allowsTightening(bool enabled) const {
  // Unlike the other text modifiers this one has no environment fallback: on anything but a bare
  // text the view comes back unchanged.
  if (auto text = textOf(*this)) {
    text->tightening = enabled;
    return make(std::move(*text));
  }
  return *this;
}

// ---- Images ----

View View::resizable() const {
  // Applies to images of every source; any other view is returned unchanged.
  if (auto image = imageOf(*this)) {
    image->resizable = true;
    return make(std::move(*image));
  }
  return *this;
}

View View::interpolationNone() const {
  if (auto image = imageOf(*this)) {
    image->smooth = false;
    return make(std::move(*image));
  }
  return *this;
}

// Enabling is a no-op; disabling is the same as interpolationNone, so it too affects only bare
// images.
View View::antialiased(bool enabled) const { return enabled ? *this : interpolationNone(); }

// No ratio given: the node carries nullopt and only the content mode.
View View::aspectRatio(ContentMode mode) const { return make(AspectRatioNode{std::nullopt, mode, *this}); }

View View::aspectRatio(double widthOverHeight, ContentMode mode) const {
  return make(AspectRatioNode{widthOverHeight, mode, *this});
}

// ---- Layout ----

View View::padding(double length) const { return padding(EdgeInsets{length, length, length, length}); }

View View::padding(Edges edges, std::optional<double> length) const {
  // A missing length falls back to kDefaultPadding; edges not in the set stay at the EdgeInsets
  // defaults. For example padding(Edges::top, 4) builds insets with only top set to 4.
  const double value = length.value_or(kDefaultPadding);
  EdgeInsets insets;
  if (contains(edges, Edges::top)) insets.top = value;
  if (contains(edges, Edges::leading)) insets.leading = value;
  if (contains(edges, Edges::bottom)) insets.bottom = value;
  if (contains(edges, Edges::trailing)) insets.trailing = value;
  return padding(insets);
}

View View::padding(const EdgeInsets& insets) const { return make(PaddingNode{insets, *this}); }

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
  return make(FrameNode{width, height, alignment, *this});
}

View View::frame(const FlexibleFrame& frame) const { return make(FlexibleFrameNode{frame, *this}); }

View View::fixedSize(bool horizontal, bool vertical) const {
  return make(FixedSizeNode{horizontal, vertical, *this});
}

View View::layoutPriority(double priority) const { return make(LayoutPriorityNode{priority, *this}); }

View View::offset(double x, double y) const { return make(OffsetNode{x, y, *this}); }

View View::background(const View& background, Alignment alignment) const {
  // Background and overlay share one node kind; the final flag is false here and true in
  // overlay(), with the modified view kept as the first child in both.
  return make(BackgroundNode{*this, background, alignment, false});
}

// A bare paint becomes a filled full Rectangle.
View View::background(const Paint& paint) const { return background(Rectangle().fill(paint)); }

View View::background(const Paint& paint, const Shape& shape) const { return background(shape.fill(paint)); }

View View::overlay(const View& overlay, Alignment alignment) const {
  return make(BackgroundNode{*this, overlay, alignment, true});
}

// ---- Effects ----

View View::shadow(const Color& color, double radius, double x, double y) const {
  return shadow(ShadowStyle{color, radius, x, y});
}

View View::shadow(const ShadowStyle& style) const {
  EffectNode node;
  node.kind = EffectNode::Kind::shadow;
  node.shadow = style;
  node.child = *this;
  return make(std::move(node));
}

namespace {
// verticalScale defaults to 1 and only scale effects pass it; scaleEffect(2) stores amount 2 and
// verticalScale 2, while scaleEffect(2, 3) stores 2 and 3.
View effect(const View& child, EffectNode::Kind kind, double amount, double verticalScale = 1) {
  EffectNode node;
  node.kind = kind;
  node.amount = amount;
  node.verticalScale = verticalScale;
  node.child = child;
  return make(std::move(node));
}
}  // namespace

View View::opacity(double value) const { return effect(*this, EffectNode::Kind::opacity, value); }
View View::blur(double radius) const { return effect(*this, EffectNode::Kind::blur, radius); }
View View::scaleEffect(double scale) const { return effect(*this, EffectNode::Kind::scale, scale, scale); }
View View::scaleEffect(double x, double y) const { return effect(*this, EffectNode::Kind::scale, x, y); }
View View::rotationEffect(double degrees) const { return effect(*this, EffectNode::Kind::rotation, degrees); }
View View::hidden() const { return effect(*this, EffectNode::Kind::hidden, 0); }
View View::compositingGroup() const { return effect(*this, EffectNode::Kind::compositingGroup, 1); }

View View::clipShape(const Shape& shape) const {
  EffectNode node;
  node.kind = EffectNode::Kind::clip;
  // Only the shape's geometry is kept; any fill or stroke set on the shape has no effect on the
  // clip.
  node.clipShape = shape.geometry();
  node.child = *this;
  return make(std::move(node));
}

View View::clipped() const { return clipShape(Rectangle()); }

// ---- Widget and accessibility ----

View View::widgetAccentable(bool accentable) const {
  // Each accessibility modifier fills exactly one of the three optional fields, so chaining two of
  // them nests two AccessibilityNodes rather than merging them into one.
  return make(AccessibilityNode{std::nullopt, std::nullopt, accentable, *this});
}

View View::accessibilityLabel(std::string label) const {
  return make(AccessibilityNode{std::move(label), std::nullopt, std::nullopt, *this});
}

View View::accessibilityHidden(bool hidden) const {
  return make(AccessibilityNode{std::nullopt, hidden, std::nullopt, *this});
}

View View::containerBackground(const View& background) const {
  return make(ContainerBackgroundNode{background, *this});
}

// A paint background is stored as a ColorView, the same filled shape node that ColorView builds.
View View::containerBackground(const Paint& paint) const { return containerBackground(ColorView(paint)); }

View View::reading(bool isReading) const {
  return withEnvironment(*this, [isReading](Environment& environment) { environment.reading = isReading; });
}

View View::designSize(Size size) const { return make(DesignSizeNode{size, *this}); }

View View::transformEnvironment(std::function<void(Environment&)> change) const {
  return withEnvironment(*this, std::move(change));
}

// ---- Containers ----

View VStack(std::vector<View> children, HorizontalAlignment alignment, std::optional<double> spacing) {
  // Only the horizontal alignment is set; verticalAlignment keeps the StackNode default, and
  // HStack below does the reverse.
  StackNode node;
  node.axis = Axis::vertical;
  node.horizontalAlignment = alignment;
  node.spacing = spacing;
  node.children = std::move(children);
  return make(std::move(node));
}

View HStack(std::vector<View> children, VerticalAlignment alignment, std::optional<double> spacing) {
  StackNode node;
  node.axis = Axis::horizontal;
  node.verticalAlignment = alignment;
  node.spacing = spacing;
  node.children = std::move(children);
  return make(std::move(node));
}

View ZStack(std::vector<View> children, Alignment alignment) {
  return make(ZStackNode{alignment, std::move(children)});
}

View Spacer(std::optional<double> minLength) { return make(SpacerNode{minLength}); }
View EmptyView() { return View(); }

View ViewThatFits(std::vector<View> children, Axes axes) {
  return make(ViewThatFitsNode{std::move(children), axes});
}

View GeometryReader(std::function<View(Size)> content) { return make(GeometryReaderNode{std::move(content)}); }

View EnvironmentReader(std::function<View(const Environment&)> content) {
  return make(EnvironmentReaderNode{std::move(content)});
}

// ---- Text ----

View Text(std::string text) {
  TextNode node;
  // A plain string becomes a single run with no font, colour or symbol, so it takes the options'
  // font and the colour passed to drawing.
  node.runs.push_back(TextRun{std::move(text), std::nullopt, std::nullopt, {}});
  return make(std::move(node));
}

View Text(std::vector<TextRun> runs) {
  TextNode node;
  node.runs = std::move(runs);
  return make(std::move(node));
}

// ---- Images ----

View Image(std::string assetName) {
  ImageNode node;
  node.source = ImageNode::Source::asset;
  node.name = std::move(assetName);
  return make(std::move(node));
}

View Image(SharedBitmap bitmap, std::string name) {
  ImageNode node;
  // The name is stored beside the bitmap; the pixels come from the bitmap and not from an asset
  // lookup.
  node.source = ImageNode::Source::bitmap;
  node.name = std::move(name);
  node.bitmap = std::move(bitmap);
  return make(std::move(node));
}

View SystemImage(std::string symbolName) {
  ImageNode node;
  node.source = ImageNode::Source::symbol;
  node.name = std::move(symbolName);
  return make(std::move(node));
}

// ---- Shapes ----

namespace {
std::shared_ptr<const ViewNode> shapeNode(const ShapeGeometry& geometry, std::string name) {
  ShapeNode node;
  node.geometry = geometry;
  node.name = std::move(name);
  return std::make_shared<const ViewNode>(ViewNode{std::move(node)});
}
}  // namespace

// The View base is initialised before geometry_, so geometry.name() and the copy in shapeNode read
// geometry before it is moved into the member.
Shape::Shape(ShapeGeometry geometry) : View(shapeNode(geometry, geometry.name())), geometry_(std::move(geometry)) {}

Shape::Shape(ShapeGeometry geometry, std::shared_ptr<const ViewNode> node)
    : View(std::move(node)), geometry_(std::move(geometry)) {}

Shape Shape::fill(const Paint& paint) const {
  // Requires the node to hold a ShapeNode, which is true of every Shape built in this file;
  // std::get throws otherwise. Copying the node keeps any stroke already set, so fill and stroke
  // combine.
  ShapeNode node = std::get<ShapeNode>(this->node().content);
  node.fill = paint;
  return Shape(geometry_, std::make_shared<const ViewNode>(ViewNode{std::move(node)}));
}

Shape Shape::stroke(const Paint& paint, double lineWidth) const {
  ShapeNode node = std::get<ShapeNode>(this->node().content);
  node.stroke = paint;
  node.lineWidth = lineWidth;
  // stroke() centres the line on the outline; strokeBorder() below sets strokeInside, and a later
  // call of either replaces the other's paint and width.
  node.strokeInside = false;
  return Shape(geometry_, std::make_shared<const ViewNode>(ViewNode{std::move(node)}));
}

Shape Shape::strokeBorder(const Paint& paint, double lineWidth) const {
  ShapeNode node = std::get<ShapeNode>(this->node().content);
  node.stroke = paint;
  node.lineWidth = lineWidth;
  node.strokeInside = true;
  return Shape(geometry_, std::make_shared<const ViewNode>(ViewNode{std::move(node)}));
}

Shape Rectangle() { return Shape(ShapeGeometry{ShapeGeometry::Kind::rectangle, 0, RoundedCornerStyle::continuous, {}}); }

Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style) {
  return Shape(ShapeGeometry{ShapeGeometry::Kind::roundedRectangle, cornerRadius, style, {}});
}

Shape Capsule(RoundedCornerStyle style) {
  return Shape(ShapeGeometry{ShapeGeometry::Kind::capsule, 0, style, {}});
}

Shape Circle() { return Shape(ShapeGeometry{ShapeGeometry::Kind::circle, 0, RoundedCornerStyle::continuous, {}}); }
Shape Ellipse() { return Shape(ShapeGeometry{ShapeGeometry::Kind::ellipse, 0, RoundedCornerStyle::continuous, {}}); }

Shape PathShape(std::function<Path(const Rect&)> build, std::string name) {
  // The node is built here rather than through shapeNode so that the caller's name is used in
  // place of geometry.name().
  ShapeGeometry geometry{ShapeGeometry::Kind::custom, 0, RoundedCornerStyle::continuous, std::move(build)};
  ShapeNode node;
  node.geometry = geometry;
  node.name = std::move(name);
  return Shape(geometry, std::make_shared<const ViewNode>(ViewNode{std::move(node)}));
}

View ColorView(const Paint& paint) {
  ShapeNode node;
  // A default-constructed geometry with the fixed name "Color" marks this shape node as a plain
  // colour fill.
  node.geometry = ShapeGeometry{};
  node.name = "Color";
  node.fill = paint;
  return make(std::move(node));
}

View Custom(CustomView view) { return make(CustomNode{std::move(view)}); }

}  // namespace purrcast::ui
