// Placing: each view at its chosen rectangle, recorded as a LayoutNode with what it draws.
#include <algorithm>
#include <cmath>

#include "toolkit/layout_internal.h"

namespace purrcast::ui::layout_detail {
namespace {

// Places a view tree into rectangles, producing a LayoutNode tree whose type, attributes and draw
// payload describe each view. place mirrors measure: it recomputes the same proposals and plans,
// such as planStack, flexibleFrameProposal and aspectRatioProposal, so each child is given a frame
// of the size it reported, then recurses into it. Leaf helpers record the attributes that tools
// read and capture resolved values in payload closures. Each closure receives the recorder, its
// own LayoutNode and a callback that draws the children, so effect payloads can wrap the children
// in layers, transforms or clips. Pass gathers tree-wide findings: missing asset image names and
// the first container background met.
std::string colorText(const Color& c) {
  char buffer[32];
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", channel(c.red), channel(c.green), channel(c.blue),
                channel(c.opacity));
  return buffer;
}

// Baseline alignments have no fixed fraction and are centred here.
double verticalFraction(VerticalAlignment alignment) {
  switch (alignment) {
    case VerticalAlignment::top: return 0;
    case VerticalAlignment::bottom: return 1;
    default: return 0.5;
  }
}

// A container at (10, 10) of size 100×50 and a 40×20 child, both axes centred, give the origin
// (40, 25).
Point alignedOrigin(const Rect& container, Size child, Alignment alignment) {
  return {container.minX() + alignedOffset(container.size.width, child.width, fraction(alignment.horizontal)),
          container.minY() + alignedOffset(container.size.height, child.height, verticalFraction(alignment.vertical))};
}

// The payload is held as shared and const, so copies of a LayoutNode share one closure.
std::shared_ptr<const DrawPayload> payload(
    std::function<void(DrawRecorder&, const LayoutNode&, const std::function<void()>&)> draw) {
  return std::make_shared<const DrawPayload>(DrawPayload{std::move(draw)});
}

// The union of this node's frame and every descendant's frame, found recursively. Layers pushed
// with it also cover children moved outside the parent, for example by an offset.
Rect subtreeBounds(const LayoutNode& node) {
  double minX = node.frame.minX(), minY = node.frame.minY(), maxX = node.frame.maxX(), maxY = node.frame.maxY();
  for (const auto& child : node.children) {
    const Rect r = subtreeBounds(child);
    minX = std::min(minX, r.minX());
    minY = std::min(minY, r.minY());
    maxX = std::max(maxX, r.maxX());
    maxY = std::max(maxY, r.maxY());
  }
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

// Colours are resolved against the colour scheme now and captured in the closure, so drawing does
// not need the environment.
void placeShape(const ShapeNode& node, const Environment& environment, LayoutNode& out) {
  out.type = node.name;
  std::optional<Paint> fill = node.fill;
  // A shape with neither fill nor stroke is filled with the environment's foreground paint.
  if (!fill && !node.stroke) fill = environment.foregroundPaint();
  std::optional<Paint> fillPaint = fill ? std::optional<Paint>(resolvePaint(*fill, environment.colorScheme)) : std::nullopt;
  std::optional<Paint> strokePaint =
      node.stroke ? std::optional<Paint>(resolvePaint(*node.stroke, environment.colorScheme)) : std::nullopt;
  if (fillPaint) out.attributes["fill"] = colorText(representativeColor(*fillPaint, environment.colorScheme));
  // value_or(Color{}) keeps an absent fill from counting as a material.
  if (std::holds_alternative<Material>(fillPaint.value_or(Color{}))) out.attributes["material"] = true;
  if (strokePaint) {
    out.attributes["stroke"] = colorText(representativeColor(*strokePaint, environment.colorScheme));
    out.attributes["lineWidth"] = node.lineWidth;
  }
  const ShapeGeometry geometry = node.geometry;
  const double lineWidth = node.lineWidth;
  const bool inside = node.strokeInside;
  out.payload = payload([geometry, fillPaint, strokePaint, lineWidth, inside](DrawRecorder& recorder, const LayoutNode& self,
                                                                              const std::function<void()>&) {
    if (fillPaint) recorder.fill(geometry.path(self.frame), *fillPaint, self.frame);
    if (strokePaint) {
      Rect outline = self.frame;
      // Insets the outline by half the line width so the whole stroke falls inside the frame. A
      // 100×40 frame with a line width of 4 is stroked along a 96×36 rectangle starting 2 in.
      if (inside) {
        const double half = lineWidth / 2;
        outline = {{outline.minX() + half, outline.minY() + half},
                   {std::max(0.0, outline.size.width - lineWidth), std::max(0.0, outline.size.height - lineWidth)}};
      }
      recorder.stroke(geometry.path(outline), *strokePaint, lineWidth, self.frame);
    }
  });
}

// How far past its frame a shrunk text is measured at its design size: a text lacking more than
// that cannot be helped by any room its row has to spare.
constexpr double kDesignWidthReach = 4;

// Records the source text and colour first, so even without a text engine those attributes are
// present. In that case there is no payload and nothing is drawn.
void placeText(const TextNode& node, const Rect& frame, ProposedSize proposal, const Environment& environment,
               LayoutNode& out) {
  out.type = "Text";
  const auto& engine = environment.services.textEngine;
  ResolvedText text = resolveText(node, environment);
  std::string plainText;
  // Symbol runs appear in the source text as their name in brackets.
  for (const auto& run : text.runs) plainText += run.symbolName.empty() ? run.text : "[" + run.symbolName + "]";
  out.attributes["source"] = plainText;
  out.attributes["color"] = colorText(text.color);
  if (!engine) return;
  // Measured again with the same infinity fallback that measure uses, so the scale, lines and ink
  // agree with the size this frame came from.
  const TextMeasurement m = engine->measure(
      text.runs, text.options, {proposal.width.value_or(kInfinity), proposal.height.value_or(kInfinity)});
  out.attributes["text"] = m.displayedText;
  // The size actually drawn: 20 points at scale 0.8 gives 16.
  out.attributes["fontSize"] = text.options.font.size * m.scale;
  out.attributes["scale"] = m.scale;
  if (m.truncated) out.attributes["truncated"] = true;
  if (m.missingGlyphs > 0) out.attributes["missingGlyphs"] = m.missingGlyphs;
  // What tools checking legibility read: lines, limit, where the glyphs mark, and how wide the
  // text would be at its design size when it was drawn smaller or cut.
  out.attributes["lines"] = m.lineCount;
  if (text.options.lineLimit > 0) out.attributes["lineLimit"] = text.options.lineLimit;
  if (environment.reading) out.attributes["reading"] = true;
  // Ink is stored in the frame's coordinates and rounded to thousandths.
  const auto points = [](double value) { return std::round(value * 1000) / 1000; };
  out.attributes["ink"] = {{"x", points(frame.minX() + m.ink.minX())},
                           {"y", points(frame.minY() + m.ink.minY())},
                           {"width", points(m.ink.size.width)},
                           {"height", points(m.ink.size.height)}};
  if (m.scale < 1) {
    // Measured on as many lines as it was drawn on and at most a few times its frame's width (text
    // is cut to its proposal before it is shaped): the cost stays with what the frame shows.
    TextOptions design = text.options;
    design.minimumScaleFactor = 1;
    // Without a line limit, the line count it was drawn with is used, and at least 1.
    design.lineLimit = text.options.lineLimit > 0 ? text.options.lineLimit : std::max(1, m.lineCount);
    // A 50-wide frame gives a reach of 200. A zero-width frame still gives 4.
    const double reach = std::max(frame.size.width, 1.0) * kDesignWidthReach;
    out.attributes["designWidth"] = engine->measure(text.runs, design, {reach, kInfinity}).size.width;
  }
  out.payload = payload([text](DrawRecorder& recorder, const LayoutNode& self, const std::function<void()>&) {
    recorder.text(self.frame, text.runs, text.options, text.color);
  });
}

// Symbols get a payload even when the renderer lacks them. Bitmap images that were not found get
// no payload and draw nothing.
void placeImage(const ImageNode& node, const Environment& environment, Pass& pass, LayoutNode& out) {
  const ResolvedImage image = resolveImage(node, environment);
  if (node.source == ImageNode::Source::symbol) {
    out.type = "SystemImage";
    out.attributes["symbol"] = node.name;
    out.attributes["found"] = image.found;
    const std::string name = node.name;
    const Color color = image.color;
    out.payload = payload([name, color](DrawRecorder& recorder, const LayoutNode& self, const std::function<void()>&) {
      recorder.symbol(self.frame, name, color);
    });
    return;
  }
  out.type = "Image";
  out.attributes["name"] = node.name;
  out.attributes["found"] = image.found;
  if (!node.smooth) out.attributes["interpolation"] = "none";
  if (node.resizable) out.attributes["resizable"] = true;
  if (!image.found) {
    // Only asset lookups are reported as missing. A bitmap source without usable pixels is not
    // added.
    if (node.source == ImageNode::Source::asset) pass.missingImages.push_back(node.name);
    return;
  }
  const SharedBitmap bitmap = image.bitmap;
  const bool smooth = node.smooth;
  out.payload = payload([bitmap, smooth](DrawRecorder& recorder, const LayoutNode& self, const std::function<void()>&) {
    recorder.image(self.frame, bitmap, smooth);
  });
}

// Composes the transform with translations to and from the frame's midpoint, so scaling and
// rotation act about the centre of the view rather than the coordinate origin.
Transform aboutCentre(const Rect& frame, const Transform& transform) {
  return Transform::translation(frame.midX(), frame.midY())
      .after(transform)
      .after(Transform::translation(-frame.midX(), -frame.midY()));
}

// Each kind sets its type and attributes and a payload that wraps the children callback between a
// push and a pop on the recorder.
void placeEffect(const EffectNode& node, LayoutNode& out) {
  using Kind = EffectNode::Kind;
  switch (node.kind) {
    case Kind::shadow: {
      out.type = "shadow";
      out.attributes["radius"] = node.shadow.radius;
      out.attributes["x"] = node.shadow.x;
      out.attributes["y"] = node.shadow.y;
      const ShadowStyle style = node.shadow;
      // The layer spans the whole subtree, so the shadow covers children drawn outside this frame.
      out.payload = payload([style](DrawRecorder& recorder, const LayoutNode& self, const std::function<void()>& children) {
        PushLayerCommand layer;
        layer.shadowColor = style.color;
        layer.shadowRadius = style.radius;
        layer.shadowOffset = {style.x, style.y};
        recorder.pushLayer(layer, subtreeBounds(self));
        children();
        recorder.pop();
      });
      return;
    }
    case Kind::opacity:
    case Kind::blur:
    case Kind::compositingGroup: {
      out.type = node.kind == Kind::opacity ? "opacity" : node.kind == Kind::blur ? "blur" : "compositingGroup";
      if (node.kind != Kind::compositingGroup) out.attributes["amount"] = node.amount;
      const Kind kind = node.kind;
      const double amount = node.amount;
      out.payload = payload([kind, amount](DrawRecorder& recorder, const LayoutNode& self,
                                           const std::function<void()>& children) {
        // Fully transparent opacity returns before pushing a layer or calling children, so nothing
        // below it is drawn.
        if (kind == Kind::opacity && amount <= 0) return;
        PushLayerCommand layer;
        if (kind == Kind::opacity) layer.opacity = std::clamp(amount, 0.0, 1.0);
        if (kind == Kind::blur) layer.blurRadius = amount;
        recorder.pushLayer(layer, subtreeBounds(self));
        children();
        recorder.pop();
      });
      return;
    }
    case Kind::scale:
    case Kind::rotation: {
      out.type = node.kind == Kind::scale ? "scaleEffect" : "rotationEffect";
      const Kind kind = node.kind;
      const double amount = node.amount;
      const double vertical = node.verticalScale;
      out.attributes["amount"] = amount;
      out.payload = payload([kind, amount, vertical](DrawRecorder& recorder, const LayoutNode& self,
                                                     const std::function<void()>& children) {
        const Transform t = kind == Kind::scale ? Transform::scaling(amount, vertical)
                                                : Transform::rotation(amount * M_PI / 180.0);
        recorder.pushTransform(aboutCentre(self.frame, t));
        children();
        recorder.pop();
      });
      return;
    }
    case Kind::clip: {
      out.type = "clipShape";
      out.attributes["shape"] = node.clipShape.name();
      const ShapeGeometry shape = node.clipShape;
      out.payload = payload([shape](DrawRecorder& recorder, const LayoutNode& self, const std::function<void()>& children) {
        recorder.pushClip(shape.path(self.frame));
        children();
        recorder.pop();
      });
      return;
    }
    case Kind::hidden:
      out.type = "hidden";
      // This payload never calls children, so nothing under a hidden effect is drawn by it.
      out.payload = payload([](DrawRecorder&, const LayoutNode&, const std::function<void()>&) {});
      return;
  }
}

}  // namespace

// out.frame is set before dispatch because leaf payloads and effects read self.frame. The proposal
// passed in must be the one this view was measured with, so the recomputed plans match the frame.
void place(const View& view, const Rect& frame, ProposedSize proposal, const Environment& environment,
           std::optional<Axis> stackAxis, Pass& pass, LayoutNode& out) {
  out.frame = frame;
  const auto& content = view.node().content;
  std::visit(
      [&](const auto& node) {
        using T = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<T, EmptyNode>) {
          out.type = "EmptyView";
        } else if constexpr (std::is_same_v<T, TextNode>) {
          placeText(node, frame, proposal, environment, out);
        } else if constexpr (std::is_same_v<T, ImageNode>) {
          placeImage(node, environment, pass, out);
        } else if constexpr (std::is_same_v<T, ShapeNode>) {
          placeShape(node, environment, out);
        } else if constexpr (std::is_same_v<T, StackNode>) {
          out.type = node.axis == Axis::horizontal ? "HStack" : "VStack";
          // The plan is recomputed from the same proposal. Children get their planned proposals
          // and the stack axis, and their frames are the stack's origin plus the planned offsets.
          const StackPlan plan = planStack(node, proposal, environment);
          out.children.resize(plan.children.size());
          for (std::size_t i = 0; i < plan.children.size(); ++i) {
            const Rect childFrame{{frame.minX() + plan.offsets[i].x, frame.minY() + plan.offsets[i].y}, plan.sizes[i].size};
            place(*plan.children[i], childFrame, plan.proposals[i], environment, node.axis, pass, out.children[i]);
          }
        } else if constexpr (std::is_same_v<T, ZStackNode>) {
          out.type = "ZStack";
          const ZStackPlan plan = planZStack(node, proposal, environment);
          // Centre the stack's content when the frame is larger than the content (it never is
          // when the parent used our measurement, but the root may be).
          const Point origin = alignedOrigin(frame, plan.result.size, node.alignment);
          out.children.resize(plan.children.size());
          for (std::size_t i = 0; i < plan.children.size(); ++i) {
            const Rect childFrame{{origin.x + plan.offsets[i].x, origin.y + plan.offsets[i].y}, plan.sizes[i].size};
            // Each child gets the stack's whole proposal, matching how planZStack measured it.
            place(*plan.children[i], childFrame, proposal, environment, std::nullopt, pass, out.children[i]);
          }
        } else if constexpr (std::is_same_v<T, SpacerNode>) {
          out.type = "Spacer";
        } else if constexpr (std::is_same_v<T, FrameNode>) {
          out.type = "frame";
          const ProposedSize childProposal{node.width ? node.width : proposal.width,
                                           node.height ? node.height : proposal.height};
          // The child is measured again with the frame's proposal and aligned inside the frame at
          // its own size.
          const Measured child = measure(node.child, childProposal, environment, stackAxis);
          out.children.resize(1);
          place(node.child, {alignedOrigin(frame, child.size, node.alignment), child.size}, childProposal, environment,
                stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, FlexibleFrameNode>) {
          out.type = "frame";
          const ProposedSize childProposal = flexibleFrameProposal(node.frame, proposal);
          const Measured child = measure(node.child, childProposal, environment, stackAxis);
          out.children.resize(1);
          place(node.child, {alignedOrigin(frame, child.size, node.frame.alignment), child.size}, childProposal,
                environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, PaddingNode>) {
          out.type = "padding";
          // The inner rectangle loses the insets and is floored at 0, matching insetProposal.
          const Rect inner{{frame.minX() + node.insets.leading, frame.minY() + node.insets.top},
                           {std::max(0.0, frame.size.width - node.insets.leading - node.insets.trailing),
                            std::max(0.0, frame.size.height - node.insets.top - node.insets.bottom)}};
          out.children.resize(1);
          place(node.child, inner, insetProposal(proposal, node.insets), environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, BackgroundNode>) {
          out.type = node.isOverlay ? "overlay" : "background";
          out.children.resize(2);
          // The main child fills the whole frame. The decoration is listed before it for a
          // background and after it for an overlay.
          LayoutNode& main = node.isOverlay ? out.children[0] : out.children[1];
          LayoutNode& decoration = node.isOverlay ? out.children[1] : out.children[0];
          place(node.child, frame, proposal, environment, stackAxis, pass, main);
          // The decoration is proposed the frame's size, measured, and aligned within the frame,
          // so a smaller decoration keeps its own size.
          const ProposedSize decorationProposal = ProposedSize::of(frame.size);
          const Measured decorationSize = measure(node.decoration, decorationProposal, environment);
          place(node.decoration, {alignedOrigin(frame, decorationSize.size, node.alignment), decorationSize.size},
                decorationProposal, environment, std::nullopt, pass, decoration);
        } else if constexpr (std::is_same_v<T, AspectRatioNode>) {
          out.type = "aspectRatio";
          const ProposedSize childProposal = aspectRatioProposal(node, proposal, environment);
          const Measured child = measure(node.child, childProposal, environment, stackAxis);
          out.children.resize(1);
          place(node.child, {alignedOrigin(frame, child.size, Alignment::center), child.size}, childProposal, environment,
                stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, FixedSizeNode>) {
          out.type = "fixedSize";
          const ProposedSize fixed{node.horizontal ? std::nullopt : proposal.width,
                                   node.vertical ? std::nullopt : proposal.height};
          out.children.resize(1);
          place(node.child, frame, fixed, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, LayoutPriorityNode>) {
          out.type = "layoutPriority";
          out.attributes["priority"] = node.priority;
          out.children.resize(1);
          place(node.child, frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, OffsetNode>) {
          out.type = "offset";
          out.attributes["x"] = node.x;
          out.attributes["y"] = node.y;
          out.children.resize(1);
          // Only the child's frame moves. This node's frame keeps the position its parent gave, so
          // no space is made for the shift.
          place(node.child, {{frame.minX() + node.x, frame.minY() + node.y}, frame.size}, proposal, environment,
                stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, EffectNode>) {
          placeEffect(node, out);
          out.children.resize(1);
          place(node.child, frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, AccessibilityNode>) {
          out.type = node.accentable ? "widgetAccentable" : "accessibility";
          if (node.label) out.accessibilityLabel = *node.label;
          if (node.hidden) out.accessibilityHidden = *node.hidden;
          if (node.accentable) out.accentable = *node.accentable;
          out.children.resize(1);
          place(node.child, frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, DesignSizeNode>) {
          out.type = "designSize";
          out.attributes["designWidth"] = node.size.width;
          out.attributes["designHeight"] = node.size.height;
          out.children.resize(1);
          place(node.child, frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, ContainerBackgroundNode>) {
          out.type = "containerBackground";
          // Only the first container background placed is kept; later ones are ignored.
          if (!pass.containerBackground) pass.containerBackground = node.background;
          out.children.resize(1);
          place(node.child, frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, EnvironmentNode>) {
          out.type = "environment";
          Environment changed = environment;
          if (node.change) node.change(changed);
          out.children.resize(1);
          place(node.child, frame, proposal, changed, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, ViewThatFitsNode>) {
          out.type = "ViewThatFits";
          if (node.children.empty()) return;
          const std::size_t chosen = chooseFittingChild(node, proposal, environment);
          // Records which child won, after the same choice as measure made.
          out.attributes["chosen"] = chosen;
          out.children.resize(1);
          place(node.children[chosen], frame, proposal, environment, std::nullopt, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, GeometryReaderNode>) {
          out.type = "GeometryReader";
          if (!node.content) return;
          // The content is built from the final frame size, then placed at the frame's origin at
          // its own measured size without alignment.
          const View built = node.content(frame.size);
          const ProposedSize childProposal = ProposedSize::of(frame.size);
          const Measured child = measure(built, childProposal, environment);
          out.children.resize(1);
          place(built, {frame.origin, child.size}, childProposal, environment, std::nullopt, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, EnvironmentReaderNode>) {
          out.type = "EnvironmentReader";
          if (!node.content) return;
          out.children.resize(1);
          place(node.content(environment), frame, proposal, environment, stackAxis, pass, out.children[0]);
        } else if constexpr (std::is_same_v<T, CustomNode>) {
          out.type = node.view.typeName;
          // The custom view's attributes replace any set earlier. A non-object value becomes an
          // empty object.
          out.attributes = node.view.attributes.is_object() ? node.view.attributes : nlohmann::json::object();
          if (environment.reading) out.attributes["reading"] = true;
          if (node.view.draw) {
            const auto draw = node.view.draw;
            // The environment is copied into the closure so drawing sees the values it was placed
            // with.
            const Environment captured = environment;
            out.payload = payload([draw, captured](DrawRecorder& recorder, const LayoutNode& self,
                                                   const std::function<void()>&) { draw(recorder, self.frame, captured); });
          }
        }
      },
      content);
}

}  // namespace purrcast::ui::layout_detail
