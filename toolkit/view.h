#pragma once
// Declarative views: values built by factory functions and modifiers, laid out the way the
// phone's toolkit does it (the parent proposes, the child chooses, the parent places).
//
//   using namespace purrcast::ui;
//   View pill = Text("DUBLIN")
//                   .font(Font{12, FontWeight::regular, FontDesign::monospaced})
//                   .foregroundColor(Color::white())
//                   .lineLimit(1)
//                   .minimumScaleFactor(0.5)
//                   .padding(Edges::horizontal, 12)
//                   .padding(Edges::vertical, 5)
//                   .background(Capsule().fill(Color::black(0.25)).stroke(Color::white(0.1), 0.5));
//   View body = VStack({HStack({Spacer(), pill, Spacer()}).padding(Edges::top, 12),
//                       Spacer(),
//                       Image("fang").resizable().interpolationNone().scaledToFit()
//                           .frame(48, 48)
//                           .shadow(Color::black(0.3), 4, 0, 2)},
//                      HorizontalAlignment::center, 0)
//                   .containerBackground(LinearGradient{{{Color::hex("#FF9500"), Color::black()}}});
//
// Render it with render.h (renderToImage / renderToFile).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "toolkit/bitmap.h"
#include "toolkit/environment.h"
#include "toolkit/layout_types.h"
#include "toolkit/paint.h"
#include "toolkit/path.h"
#include "toolkit/text_engine.h"

namespace purrcast::ui {

struct ViewNode;
class Shape;
class DrawRecorder;

enum class ContentMode { fit, fill };

// Minimum / ideal / maximum sizes of a flexible frame; kInfinity allowed for the maxima.
struct FlexibleFrame {
  // Default initialisers let designated initialisers name only what they need.
  std::optional<double> minWidth = std::nullopt, idealWidth = std::nullopt, maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt, idealHeight = std::nullopt, maxHeight = std::nullopt;
  Alignment alignment = Alignment::center;
};

struct ShadowStyle {
  Color color = Color::black(0.33);
  double radius = 0;  // blur radius in points; Gaussian sigma = radius / 2
  double x = 0;
  double y = 0;
};

class View {
 public:
  View();  // draws nothing and takes no room (skipped by stacks)
  explicit View(std::shared_ptr<const ViewNode> node);

  // ---- Text (on a text view: that text; on any other view: the default for texts inside) ----
  View font(const Font& font) const;
  View font(double size, FontWeight weight = FontWeight::regular, FontDesign design = FontDesign::system) const;
  View fontWeight(FontWeight weight) const;  // text views only
  View foregroundColor(const Color& color) const;
  View foregroundStyle(const Paint& paint) const;
  View tracking(double points) const;        // text views only
  View lineLimit(int lines) const;
  View minimumScaleFactor(double factor) const;
  View multilineTextAlignment(TextAlignment alignment) const;
  View monospacedDigit() const;              // text views only
  View allowsTightening(bool enabled = true) const;  // text views only

  // ---- Images ----
  View resizable() const;
  View interpolationNone() const;  // nearest neighbour: pixel art stays crisp
  View antialiased(bool enabled) const;  // false is interpolationNone() for images
  View aspectRatio(ContentMode mode) const;  // ratio of the view's ideal size
  View aspectRatio(double widthOverHeight, ContentMode mode) const;
  View scaledToFit() const { return aspectRatio(ContentMode::fit); }
  View scaledToFill() const { return aspectRatio(ContentMode::fill); }

  // ---- Layout ----
  View padding(double length = kDefaultPadding) const;
  View padding(Edges edges, std::optional<double> length = {}) const;
  View padding(const EdgeInsets& insets) const;
  View frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::center) const;
  View frame(const FlexibleFrame& frame) const;
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View layoutPriority(double priority) const;
  View offset(double x, double y) const;  // moves drawing only; layout is unchanged
  View background(const View& background, Alignment alignment = Alignment::center) const;
  View background(const Paint& paint) const;  // a rectangle of the paint behind
  View background(const Paint& paint, const Shape& shape) const;
  View overlay(const View& overlay, Alignment alignment = Alignment::center) const;

  // ---- Effects ----
  View shadow(const Color& color, double radius, double x = 0, double y = 0) const;
  View shadow(const ShadowStyle& style) const;
  View opacity(double opacity) const;
  View blur(double radius) const;  // Gaussian sigma = radius / 2
  View scaleEffect(double scale) const;  // about the centre
  View scaleEffect(double x, double y) const;
  View rotationEffect(double degrees) const;  // about the centre, clockwise
  View clipShape(const Shape& shape) const;
  View clipped() const;
  View hidden() const;  // takes its room, draws nothing
  View compositingGroup() const;

  // ---- Widget and accessibility ----
  View widgetAccentable(bool accentable = true) const;
  View accessibilityLabel(std::string label) const;
  View accessibilityHidden(bool hidden = true) const;
  // ---- Legibility (recorded in the laid-out tree for tools that check layouts) ----
  // Marks the texts and custom views inside as a reading: a number someone reads off the view
  // (a measurement, a time, a countdown, a count), which must never be cut short.
  View reading(bool isReading = true) const;
  // The size this view has at its design size, when it may draw smaller (a readout that steps
  // down to fit); layout is unchanged.
  View designSize(Size size) const;

  // The widget's background, filling the whole widget (margins ignored) behind the content.
  View containerBackground(const View& background) const;
  View containerBackground(const Paint& paint) const;
  // Changes the environment for the views inside (colour scheme, locale, ...).
  View transformEnvironment(std::function<void(Environment&)> change) const;

  const ViewNode& node() const { return *node_; }
  const std::shared_ptr<const ViewNode>& nodePointer() const { return node_; }
  bool isEmpty() const;

 private:
  std::shared_ptr<const ViewNode> node_;
};

// ---- Stacks and containers ----
View VStack(std::vector<View> children, HorizontalAlignment alignment = HorizontalAlignment::center,
            std::optional<double> spacing = {});
View HStack(std::vector<View> children, VerticalAlignment alignment = VerticalAlignment::center,
            std::optional<double> spacing = {});
View ZStack(std::vector<View> children, Alignment alignment = Alignment::center);
// Flexible space along the enclosing stack's axis (both axes elsewhere).
View Spacer(std::optional<double> minLength = {});
View EmptyView();
// The first child whose ideal size fits the proposal along `axes`; else the last child.
View ViewThatFits(std::vector<View> children, Axes axes = Axes::both);
// Takes all the space offered; the content is built for that size and placed at the top leading.
View GeometryReader(std::function<View(Size)> content);
View EnvironmentReader(std::function<View(const Environment&)> content);
// Returns `content` when the condition holds, otherwise EmptyView().
inline View If(bool condition, const View& content) { return condition ? content : View(); }

// ---- Text ----
View Text(std::string text);
View Text(std::vector<TextRun> runs);  // concatenated runs, each with its own font / colour / symbol

// A running timer as it stands at the environment's `now`: "m:ss" (or "h:mm:ss" when hours are
// shown and the interval is an hour or more). Counting down shows target - now, clamped at 0.
struct TimerTextStyle {
  bool countsDown = true;
  bool showsHours = true;
};
View TimerText(Date start, Date target, TimerTextStyle style = {});
View TimerText(Date target, TimerTextStyle style = {});  // from the environment's now

// A linear progress bar filled by the share of [start, end] elapsed at the environment's `now`
// (or remaining, when counting down); a thin capsule 4 points high that takes the offered width.
struct ProgressStyle {
  bool countsDown = false;
  std::optional<Paint> tint;  // default: system blue
  Paint track = Color::rgb(0.47, 0.47, 0.5, 0.2);
  double height = 4;
};
View ProgressView(Date start, Date end, ProgressStyle style = {});

// ---- Images ----
View Image(std::string assetName);  // from the environment's catalogue; missing: draws nothing
View Image(SharedBitmap bitmap, std::string name = "bitmap");
View SystemImage(std::string symbolName);  // sized by the font in effect, coloured by the foreground

// ---- Shapes ----
// A shape is a view (filled with the foreground style unless filled / stroked) and a clip shape.
class Shape : public View {
 public:
  explicit Shape(ShapeGeometry geometry);
  Shape fill(const Paint& paint) const;
  Shape stroke(const Paint& paint, double lineWidth = 1) const;        // centred on the outline
  Shape strokeBorder(const Paint& paint, double lineWidth = 1) const;  // inside the outline
  const ShapeGeometry& geometry() const { return geometry_; }

 private:
  friend Shape PathShape(std::function<Path(const Rect&)> build, std::string name);
  Shape(ShapeGeometry geometry, std::shared_ptr<const ViewNode> node);
  ShapeGeometry geometry_;
};

Shape Rectangle();
Shape RoundedRectangle(double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::continuous);
Shape Capsule(RoundedCornerStyle style = RoundedCornerStyle::continuous);
Shape Circle();  // the largest circle centred in the frame
Shape Ellipse();
// A custom outline built for the frame it is given (a canvas that fills one path once).
Shape PathShape(std::function<Path(const Rect&)> build, std::string name = "Path");
inline Shape Canvas(std::function<Path(const Rect&)> build, std::string name = "Canvas") {
  return PathShape(std::move(build), std::move(name));
}
// A plain colour fill that takes all offered space (SwiftUI's Color as a view).
View ColorView(const Paint& paint);

// ---- Extension point for views built outside the toolkit (pixel lettering, charts) ----
struct CustomView {
  std::string typeName = "Custom";  // the node type in the tree
  // Pure: the size chosen for a proposal. Missing dimensions ask for the ideal size.
  std::function<Size(ProposedSize, const Environment&)> measure;
  // Appends draw commands for the chosen frame; never measures anything else.
  std::function<void(DrawRecorder&, const Rect& frame, const Environment&)> draw;
  nlohmann::json attributes = nlohmann::json::object();  // copied into the tree
  // Baselines from the top of the frame for first / last text baseline alignment; default: bottom.
  std::function<double(Size)> firstBaseline;
  std::function<double(Size)> lastBaseline;
};
View Custom(CustomView view);

}  // namespace purrcast::ui
