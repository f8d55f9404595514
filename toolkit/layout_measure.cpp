// Measuring: the size each kind of view chooses for a proposal.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "toolkit/layout_internal.h"

namespace purrcast::ui::layout_detail {
namespace {

// Computes the size, first baseline and last baseline that a view tree chooses for a proposed
// size, where either dimension of a proposal may be absent. measure dispatches on the node's
// variant. Leaf views size themselves from environment services or from the proposal; modifiers
// adjust the proposal, recurse into their child and adjust the result. planStack and planZStack
// also return each child's proposal, size and offset, so placing can reuse the same arithmetic.
// Stacks pass their axis down through measure so spacers grow only along it. The axis helpers let
// one body of stack code serve both directions by speaking of main and cross lengths.
double mainOf(Axis axis, Size size) { return axis == Axis::horizontal ? size.width : size.height; }
double crossOf(Axis axis, Size size) { return axis == Axis::horizontal ? size.height : size.width; }
std::optional<double> mainOf(Axis axis, ProposedSize p) { return axis == Axis::horizontal ? p.width : p.height; }
std::optional<double> crossOf(Axis axis, ProposedSize p) { return axis == Axis::horizontal ? p.height : p.width; }
// Inverse of mainOf/crossOf for proposals: on the vertical axis, main 100 and cross 50 give width
// 50 and height 100.
ProposedSize proposalOf(Axis axis, std::optional<double> main, std::optional<double> cross) {
  return axis == Axis::horizontal ? ProposedSize{main, cross} : ProposedSize{cross, main};
}

// Looks through modifiers that do not change what kind of view this is.
const ViewNode& unwrapped(const View& view) {
  // Walks down through child links while the node is one of the wrapper kinds tested below and
  // returns the first other node. A FixedSizeNode, AspectRatioNode or any other kind not tested
  // ends the walk.
  const ViewNode* node = &view.node();
  while (true) {
    if (const auto* frame = std::get_if<FrameNode>(&node->content)) {
      node = &frame->child.node();
    } else if (const auto* flex = std::get_if<FlexibleFrameNode>(&node->content)) {
      node = &flex->child.node();
    } else if (const auto* padding = std::get_if<PaddingNode>(&node->content)) {
      node = &padding->child.node();
    } else if (const auto* priority = std::get_if<LayoutPriorityNode>(&node->content)) {
      node = &priority->child.node();
    } else if (const auto* effect = std::get_if<EffectNode>(&node->content)) {
      node = &effect->child.node();
    } else if (const auto* accessibility = std::get_if<AccessibilityNode>(&node->content)) {
      node = &accessibility->child.node();
    } else if (const auto* design = std::get_if<DesignSizeNode>(&node->content)) {
      node = &design->child.node();
    } else if (const auto* environment = std::get_if<EnvironmentNode>(&node->content)) {
      node = &environment->child.node();
    } else if (const auto* offset = std::get_if<OffsetNode>(&node->content)) {
      node = &offset->child.node();
    } else if (const auto* background = std::get_if<BackgroundNode>(&node->content)) {
      node = &background->child.node();
    } else {
      return *node;
    }
  }
}

// Because of unwrapped, a framed, padded or tinted spacer still counts as a spacer when planStack
// chooses gaps.
bool isSpacer(const View& view) { return std::holds_alternative<SpacerNode>(unwrapped(view).content); }

// Returns the priority of the first LayoutPriorityNode met on the way down, so an outer priority
// hides any inner one. The walk ends with 0 at the first node that is neither a priority node nor
// one of the listed wrappers.
double layoutPriorityOf(const View& view) {
  const ViewNode* node = &view.node();
  while (true) {
    if (const auto* priority = std::get_if<LayoutPriorityNode>(&node->content)) return priority->priority;
    if (const auto* frame = std::get_if<FrameNode>(&node->content)) {
      node = &frame->child.node();
    } else if (const auto* flex = std::get_if<FlexibleFrameNode>(&node->content)) {
      node = &flex->child.node();
    } else if (const auto* padding = std::get_if<PaddingNode>(&node->content)) {
      node = &padding->child.node();
    } else if (const auto* effect = std::get_if<EffectNode>(&node->content)) {
      node = &effect->child.node();
    } else if (const auto* accessibility = std::get_if<AccessibilityNode>(&node->content)) {
      node = &accessibility->child.node();
    } else if (const auto* design = std::get_if<DesignSizeNode>(&node->content)) {
      node = &design->child.node();
    } else if (const auto* environment = std::get_if<EnvironmentNode>(&node->content)) {
      node = &environment->child.node();
    } else if (const auto* offset = std::get_if<OffsetNode>(&node->content)) {
      node = &offset->child.node();
    } else if (const auto* background = std::get_if<BackgroundNode>(&node->content)) {
      node = &background->child.node();
    } else if (const auto* fixed = std::get_if<FixedSizeNode>(&node->content)) {
      node = &fixed->child.node();
    } else if (const auto* container = std::get_if<ContainerBackgroundNode>(&node->content)) {
      node = &container->child.node();
    } else {
      return 0;
    }
  }
}

// Puts both baselines at the bottom edge. A 10×20 shape reports baselines at 20, so baseline
// alignment lines up its bottom with text baselines.
Measured plain(Size size) { return Measured{size, size.height, size.height}; }

// An absent dimension becomes infinity, so the text engine is given no limit in that direction.
double textProposal(std::optional<double> value) { return value.value_or(kInfinity); }

}  // namespace

// Maps to the share of free space placed before the child. The final return covers values outside
// the switch.
double fraction(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::leading: return 0;
    case HorizontalAlignment::center: return 0.5;
    case HorizontalAlignment::trailing: return 1;
  }
  return 0.5;
}

// For example, container 100, child 40 and fraction 0.5 give 30. A child longer than its container
// gets a negative offset.
double alignedOffset(double containerLength, double childLength, double fractionValue) {
  return (containerLength - childLength) * fractionValue;
}

namespace {
// Distance from the top of a measured view to the alignment guide it is lined up by.
double verticalGuide(VerticalAlignment alignment, const Measured& measured) {
  switch (alignment) {
    case VerticalAlignment::top: return 0;
    case VerticalAlignment::center: return measured.size.height / 2;
    case VerticalAlignment::bottom: return measured.size.height;
    case VerticalAlignment::firstTextBaseline: return measured.firstBaseline;
    case VerticalAlignment::lastTextBaseline: return measured.lastBaseline;
  }
  return 0;
}
}  // namespace

// Offset that puts the child's guide on the container's guide. With a container first baseline at
// 20 and a child's at 12, the child moves down 8.
double verticalOffset(VerticalAlignment alignment, const Measured& container, const Measured& child) {
  return verticalGuide(alignment, container) - verticalGuide(alignment, child);
}

// Absent dimensions stay absent. Present ones lose the insets and are floored at 0, so width 10
// with insets 8 and 8 gives 0, not -6.
ProposedSize insetProposal(ProposedSize proposal, const EdgeInsets& insets) {
  ProposedSize result = proposal;
  if (result.width) result.width = std::max(0.0, *result.width - insets.leading - insets.trailing);
  if (result.height) result.height = std::max(0.0, *result.height - insets.top - insets.bottom);
  return result;
}

// Each option takes the node's value if set, otherwise the environment's, otherwise a fixed
// default. The line limit defaults to 0, the scale factor to 1 and alignment to leading.
ResolvedText resolveText(const TextNode& node, const Environment& environment) {
  ResolvedText resolved;
  resolved.runs = node.runs;
  resolved.options.font = node.font.value_or(environment.font);
  if (node.weight) resolved.options.font.weight = *node.weight;
  if (node.monospacedDigits) resolved.options.font.monospacedDigits = true;
  resolved.options.tracking = node.tracking.value_or(environment.tracking.value_or(0));
  resolved.options.lineLimit = node.lineLimit.value_or(environment.lineLimit.value_or(0));
  // Clamped to [0.01, 1]: a requested factor of 0 becomes 0.01, and 1.5 becomes 1.
  resolved.options.minimumScaleFactor =
      std::clamp(node.minimumScaleFactor.value_or(environment.minimumScaleFactor.value_or(1)), 0.01, 1.0);
  resolved.options.alignment = node.alignment.value_or(environment.multilineTextAlignment.value_or(TextAlignment::leading));
  resolved.options.tightening = node.tightening;
  resolved.color = node.color ? representativeColor(*node.color, environment.colorScheme) : environment.foregroundColor();
  // Runs with a font of their own would not pick up the option font's monospaced digits, so the
  // node's request is copied onto each of those fonts.
  for (auto& run : resolved.runs) {
    if (run.font && node.monospacedDigits) run.font->monospacedDigits = true;
  }
  return resolved;
}

// Resolves the image's source into a bitmap or a symbol size and records whether it was found.
// Without an image catalogue, an asset lookup leaves the bitmap unset and found false.
ResolvedImage resolveImage(const ImageNode& node, const Environment& environment) {
  ResolvedImage resolved;
  switch (node.source) {
    case ImageNode::Source::asset:
      if (environment.services.imageCatalogue) resolved.bitmap = environment.services.imageCatalogue->find(node.name);
      break;
    case ImageNode::Source::bitmap:
      resolved.bitmap = node.bitmap;
      break;
    // Symbols return early: their size comes from the font, not from a bitmap. found only reports
    // whether the renderer knows the name; the size is computed either way.
    case ImageNode::Source::symbol: {
      const Font font = node.font.value_or(environment.font);
      const auto& symbols = environment.services.symbolRenderer;
      resolved.found = symbols && symbols->has(node.name);
      const double aspect = symbols ? symbols->aspectRatio(node.name) : 1;
      // Symbols stand as tall as the font's size, a little taller for heavy weights.
      const double height = font.size * (font.weight >= FontWeight::bold ? 1.05 : 1.0);
      // A bold 20-point font with aspect 1.5 gives height 21 and width 31.5.
      resolved.naturalSize = {height * (aspect > 0 ? aspect : 1), height};
      resolved.color = node.color ? representativeColor(*node.color, environment.colorScheme) : environment.foregroundColor();
      return resolved;
    }
  }
  // found needs a non-null, non-empty bitmap. Only then does naturalSize become the bitmap's pixel
  // size; otherwise it keeps its default.
  resolved.found = resolved.bitmap && !resolved.bitmap->empty();
  if (resolved.found) {
    resolved.naturalSize = {static_cast<double>(resolved.bitmap->width), static_cast<double>(resolved.bitmap->height)};
  }
  return resolved;
}

// Lays out a horizontal or vertical stack. Empty children are dropped. Each remaining child gets a
// main-axis share of the proposal, and the children are then put end to end with gaps and lined up
// across by their alignment guides. The returned plan's four vectors are index-aligned with
// plan.children.
StackPlan planStack(const StackNode& stack, ProposedSize proposal, const Environment& environment) {
  StackPlan plan;
  const Axis axis = stack.axis;
  for (const auto& child : stack.children) {
    if (!child.isEmpty()) plan.children.push_back(&child);
  }
  const std::size_t count = plan.children.size();
  plan.proposals.resize(count);
  plan.sizes.resize(count);
  plan.offsets.resize(count);
  // An empty stack returns the plan's default result. This also keeps the front() and back() calls
  // at the end from running on empty vectors.
  if (count == 0) return plan;

  std::vector<double> gaps(count > 0 ? count - 1 : 0);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    // An explicit spacing applies to every gap, including gaps next to spacers.
    if (stack.spacing) {
      gaps[i] = *stack.spacing;
    } else {
      // Spacers ask for no spacing of their own next to them.
      gaps[i] = isSpacer(*plan.children[i]) || isSpacer(*plan.children[i + 1]) ? 0 : kDefaultSpacing;
    }
  }
  // Gaps are taken out of the main proposal before any child is offered space.
  const double totalGap = std::accumulate(gaps.begin(), gaps.end(), 0.0);
  const std::optional<double> proposedMain = mainOf(axis, proposal);
  const std::optional<double> proposedCross = crossOf(axis, proposal);

  // With no main-axis proposal, each child is asked for its ideal main length and the stack
  // becomes the sum of those lengths plus the gaps.
  if (!proposedMain) {
    for (std::size_t i = 0; i < count; ++i) {
      plan.proposals[i] = proposalOf(axis, std::nullopt, proposedCross);
      plan.sizes[i] = measure(*plan.children[i], plan.proposals[i], environment, axis);
    }
  } else {
    // Least flexible first, higher layout priority before lower.
    struct Candidate {
      std::size_t index;
      double priority;
      double flexibility;
      double minimum;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < count; ++i) {
      // Two probes per child: zero main length gives its minimum, and infinite length gives its
      // maximum. A spacer's maximum is infinite, so it sorts after every finite child of equal
      // priority.
      const double minimum =
          mainOf(axis, measure(*plan.children[i], proposalOf(axis, 0.0, proposedCross), environment, axis).size);
      const double maximum =
          mainOf(axis, measure(*plan.children[i], proposalOf(axis, kInfinity, proposedCross), environment, axis).size);
      candidates.push_back({i, layoutPriorityOf(*plan.children[i]), maximum - minimum, minimum});
    }
    // The stable sort keeps source order among children with equal priority and equal flexibility.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      if (a.priority != b.priority) return a.priority > b.priority;
      return a.flexibility < b.flexibility;
    });
    double remaining = *proposedMain - totalGap;
    std::size_t groupStart = 0;
    while (groupStart < candidates.size()) {
      std::size_t groupEnd = groupStart;
      while (groupEnd < candidates.size() && candidates[groupEnd].priority == candidates[groupStart].priority) ++groupEnd;
      double reservedForLower = 0;
      // Lower-priority children keep their minimum lengths in reserve. With 100 left and lower
      // groups needing 30, the current group shares 70.
      for (std::size_t k = groupEnd; k < candidates.size(); ++k) reservedForLower += candidates[k].minimum;
      double groupRemaining = remaining - reservedForLower;
      for (std::size_t k = groupStart; k < groupEnd; ++k) {
        // Each child is offered an even share of what its group has left. Less flexible children
        // come first, so space they decline passes to more flexible ones: sharing 90 among three,
        // a child that takes 10 of its 30 leaves 40 for each of the other two.
        const std::size_t left = groupEnd - k;
        const double offer = std::max(0.0, groupRemaining / static_cast<double>(left));
        const std::size_t index = candidates[k].index;
        plan.proposals[index] = proposalOf(axis, offer, proposedCross);
        plan.sizes[index] = measure(*plan.children[index], plan.proposals[index], environment, axis);
        const double taken = mainOf(axis, plan.sizes[index].size);
        groupRemaining -= taken;
        remaining -= taken;
      }
      groupStart = groupEnd;
    }
  }

  // Main-axis positions, then cross-axis alignment by guides.
  double cursor = 0;
  // With centre alignment in a horizontal stack, heights 20 and 40 give guides 10 and 20. above
  // and below both become 20, the stack is 40 tall, and the children sit at cross offsets 10 and
  // 0.
  std::vector<double> guides(count);
  double above = 0;
  double below = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Measured& m = plan.sizes[i];
    double guide = 0;
    if (axis == Axis::vertical) {
      // A vertical stack lines children up across by a fraction of their widths.
      guide = m.size.width * fraction(stack.horizontalAlignment);
    } else {
      guide = verticalGuide(stack.verticalAlignment, m);
    }
    guides[i] = guide;
    above = std::max(above, guide);
    below = std::max(below, crossOf(axis, m.size) - guide);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double crossOffset = above - guides[i];
    plan.offsets[i] = axis == Axis::horizontal ? Point{cursor, crossOffset} : Point{crossOffset, cursor};
    cursor += mainOf(axis, plan.sizes[i].size);
    if (i + 1 < count) cursor += gaps[i];
  }
  // The cross extent spans the highest guide and the deepest part below any guide, so children
  // whose guides differ can make the stack larger than its tallest child.
  const double crossExtent = above + below;
  plan.result.size = axis == Axis::horizontal ? Size{cursor, crossExtent} : Size{crossExtent, cursor};
  // The y offset is the cross offset in a horizontal stack and the cursor in a vertical one.
  // Either way, baselines come from the first and last children in stack coordinates.
  plan.result.firstBaseline = plan.offsets.front().y + plan.sizes.front().firstBaseline;
  plan.result.lastBaseline = plan.offsets.back().y + plan.sizes.back().lastBaseline;
  return plan;
}

// Overlays the non-empty children, each measured with the stack's whole proposal, and lines them
// up by the alignment's guides on both axes. The result size is the smallest box around all
// children once they are aligned: widths 30 and 50, centred, give left 25, right 25 and width 50.
ZStackPlan planZStack(const ZStackNode& stack, ProposedSize proposal, const Environment& environment) {
  ZStackPlan plan;
  for (const auto& child : stack.children) {
    if (!child.isEmpty()) plan.children.push_back(&child);
  }
  double left = 0, right = 0, above = 0, below = 0;
  std::vector<Point> guides;
  for (const View* child : plan.children) {
    Measured m = measure(*child, proposal, environment);
    const Point guide{m.size.width * fraction(stack.alignment.horizontal), verticalGuide(stack.alignment.vertical, m)};
    left = std::max(left, guide.x);
    right = std::max(right, m.size.width - guide.x);
    above = std::max(above, guide.y);
    below = std::max(below, m.size.height - guide.y);
    plan.sizes.push_back(m);
    guides.push_back(guide);
  }
  for (std::size_t i = 0; i < plan.children.size(); ++i) {
    plan.offsets.push_back({left - guides[i].x, above - guides[i].y});
  }
  plan.result.size = {left + right, above + below};
  // An empty stack has size zero and keeps the plan's default baselines.
  if (!plan.children.empty()) {
    plan.result.firstBaseline = plan.offsets.front().y + plan.sizes.front().firstBaseline;
    plan.result.lastBaseline = plan.offsets.front().y + plan.sizes.front().lastBaseline;
  }
  return plan;
}

// Returns the index of the first child whose ideal size fits the proposal along the checked axes.
// Each child is probed with those dimensions absent. An absent proposal dimension always fits, and
// 1e-9 absorbs rounding. When none fits, the last child is returned; 0 is returned for no
// children, which callers check for first.
std::size_t chooseFittingChild(const ViewThatFitsNode& node, ProposedSize proposal, const Environment& environment) {
  if (node.children.empty()) return 0;
  const bool horizontal = contains(node.axes, Axis::horizontal);
  const bool vertical = contains(node.axes, Axis::vertical);
  const ProposedSize idealProbe{horizontal ? std::nullopt : proposal.width, vertical ? std::nullopt : proposal.height};
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    const Size ideal = measure(node.children[i], idealProbe, environment).size;
    const bool fitsWidth = !horizontal || !proposal.width || ideal.width <= *proposal.width + 1e-9;
    const bool fitsHeight = !vertical || !proposal.height || ideal.height <= *proposal.height + 1e-9;
    if (fitsWidth && fitsHeight) return i;
  }
  return node.children.size() - 1;
}

// An absent dimension first takes the ideal length, then any present dimension is clamped into min
// and max. Proposed width 300 with maxWidth 200 gives 200. An absent width with idealWidth 50 and
// minWidth 80 gives 80. The minimum is applied before the maximum, so when min exceeds max the
// maximum wins.
ProposedSize flexibleFrameProposal(const FlexibleFrame& frame, ProposedSize proposal) {
  ProposedSize p = proposal;
  if (!p.width && frame.idealWidth) p.width = frame.idealWidth;
  if (!p.height && frame.idealHeight) p.height = frame.idealHeight;
  if (p.width && frame.minWidth) p.width = std::max(*frame.minWidth, *p.width);
  if (p.width && frame.maxWidth) p.width = std::min(*frame.maxWidth, *p.width);
  if (p.height && frame.minHeight) p.height = std::max(*frame.minHeight, *p.height);
  if (p.height && frame.maxHeight) p.height = std::min(*frame.maxHeight, *p.height);
  return p;
}

// With a minimum, the frame shrinks toward the proposal but not below the minimum: child 40,
// proposal 300 and minWidth 100 give 100. With a maximum, it grows to the proposal up to the
// maximum: child 40, proposal 300 and an infinite maxWidth give 300. With neither, the child's
// length is kept.
Size flexibleFrameSize(const FlexibleFrame& frame, ProposedSize p, Size child) {
  Size result = child;
  auto resolve = [](double childLength, std::optional<double> proposed, std::optional<double> minimum,
                    std::optional<double> maximum) {
    double length = childLength;
    if (minimum) length = std::max(*minimum, proposed ? std::min(length, *proposed) : length);
    if (maximum) length = std::min(*maximum, proposed ? std::max(length, *proposed) : length);
    return length;
  };
  result.width = resolve(child.width, p.width, frame.minWidth, frame.maxWidth);
  result.height = resolve(child.height, p.height, frame.minHeight, frame.maxHeight);
  return result;
}

// The ratio is width over height, taken from the node or from the child's ideal size, with 1 as a
// fallback. A 200×100 proposal with ratio 16/9 gives byHeight 177.8: fit proposes 177.8×100, and
// fill proposes 200×112.5.
ProposedSize aspectRatioProposal(const AspectRatioNode& node, ProposedSize proposal, const Environment& environment) {
  double ratio = 1;
  if (node.ratio && *node.ratio > 0) {
    ratio = *node.ratio;
  } else {
    const Size ideal = measure(node.child, ProposedSize::unspecified(), environment).size;
    ratio = ideal.height > 0 && ideal.width > 0 ? ideal.width / ideal.height : 1;
  }
  // With no proposal, the child's ideal width is kept and the height follows from the ratio.
  if (!proposal.width && !proposal.height) {
    const Size ideal = measure(node.child, ProposedSize::unspecified(), environment).size;
    return {ideal.width, ideal.width / ratio};
  }
  double width = 0;
  if (proposal.width && proposal.height) {
    const double byHeight = *proposal.height * ratio;
    width = node.mode == ContentMode::fit ? std::min(*proposal.width, byHeight) : std::max(*proposal.width, byHeight);
    // When the chosen width is infinite, the finite candidate is used if there is one.
    if (!std::isfinite(width)) width = std::isfinite(*proposal.width) ? *proposal.width : byHeight;
  } else if (proposal.width) {
    width = *proposal.width;
  } else {
    width = *proposal.height * ratio;
  }
  // A width that is still infinite gives an infinite proposal on both axes instead of dividing
  // infinity by the ratio.
  if (!std::isfinite(width)) return {kInfinity, kInfinity};
  return {width, width / ratio};
}

// stackAxis is only consulted by spacers. Modifiers pass it on unchanged, so a wrapped spacer
// still knows its stack. Z stacks and ViewThatFits measure their children without it.
Measured measure(const View& view, ProposedSize proposal, const Environment& environment, std::optional<Axis> stackAxis) {
  const auto& content = view.node().content;
  return std::visit(
      [&](const auto& node) -> Measured {
        using T = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<T, EmptyNode>) {
          return plain({0, 0});
        } else if constexpr (std::is_same_v<T, TextNode>) {
          const auto& engine = environment.services.textEngine;
          // Without a text engine, text takes no space.
          if (!engine) return plain({0, 0});
          const ResolvedText text = resolveText(node, environment);
          const TextMeasurement m =
              engine->measure(text.runs, text.options, {textProposal(proposal.width), textProposal(proposal.height)});
          return Measured{m.size, m.firstBaseline, m.lastBaseline};
        } else if constexpr (std::is_same_v<T, ImageNode>) {
          const ResolvedImage image = resolveImage(node, environment);
          // A resizable image takes the proposal, falling back to its natural size in each absent
          // dimension. A fixed image always keeps its natural size.
          const Size size = node.resizable ? proposal.replacingUnspecified(image.naturalSize) : image.naturalSize;
          if (node.source == ImageNode::Source::symbol && !node.resizable) {
            // A fixed symbol puts both baselines at 85% of its height, so 20 tall gives 17.
            return Measured{size, size.height * 0.85, size.height * 0.85};
          }
          return plain(size);
        } else if constexpr (std::is_same_v<T, ShapeNode>) {
          // Shapes fill the proposal and fall back to 10 in any absent dimension.
          return plain(proposal.replacingUnspecified({10, 10}));
        } else if constexpr (std::is_same_v<T, StackNode>) {
          return planStack(node, proposal, environment).result;
        } else if constexpr (std::is_same_v<T, ZStackNode>) {
          return planZStack(node, proposal, environment).result;
        } else if constexpr (std::is_same_v<T, SpacerNode>) {
          // Inside a stack, a spacer grows only along the stack axis and is 0 across it, so it
          // never widens the cross extent. With no main proposal it keeps its minimum length.
          // Outside a stack it grows on both axes.
          const double minimum = node.minLength.value_or(kDefaultSpacing);
          if (stackAxis) {
            const double along = std::max(minimum, mainOf(*stackAxis, proposal).value_or(minimum));
            return plain(*stackAxis == Axis::horizontal ? Size{along, 0} : Size{0, along});
          }
          return plain({std::max(minimum, proposal.width.value_or(minimum)),
                        std::max(minimum, proposal.height.value_or(minimum))});
        } else if constexpr (std::is_same_v<T, FrameNode>) {
          // A set width or height replaces that part of the proposal and fixes the frame's size.
          // Unset dimensions take the child's size.
          const ProposedSize childProposal{node.width ? node.width : proposal.width,
                                           node.height ? node.height : proposal.height};
          const Measured child = measure(node.child, childProposal, environment, stackAxis);
          const Size size{node.width.value_or(child.size.width), node.height.value_or(child.size.height)};
          // Baselines follow the child's vertical position inside the frame: frame height 100,
          // child 40 and centre alignment give dy 30. Baseline alignments are treated as centre
          // here.
          const double dy = alignedOffset(size.height, child.size.height,
                                          node.alignment.vertical == VerticalAlignment::top      ? 0
                                          : node.alignment.vertical == VerticalAlignment::bottom ? 1
                                                                                                 : 0.5);
          return Measured{size, child.firstBaseline + dy, child.lastBaseline + dy};
        } else if constexpr (std::is_same_v<T, FlexibleFrameNode>) {
          const ProposedSize childProposal = flexibleFrameProposal(node.frame, proposal);
          const Measured child = measure(node.child, childProposal, environment, stackAxis);
          // Uses the clamped proposal as the proposal, so the frame fills the adjusted space
          // rather than the parent's.
          const Size size = flexibleFrameSize(node.frame, childProposal, child.size);
          const double dy = alignedOffset(size.height, child.size.height,
                                          node.frame.alignment.vertical == VerticalAlignment::top      ? 0
                                          : node.frame.alignment.vertical == VerticalAlignment::bottom ? 1
                                                                                                       : 0.5);
          return Measured{size, child.firstBaseline + dy, child.lastBaseline + dy};
        } else if constexpr (std::is_same_v<T, PaddingNode>) {
          // The child is measured in the inset space. The frame adds the insets back, and the
          // baselines move down by the top inset.
          const Measured child = measure(node.child, insetProposal(proposal, node.insets), environment, stackAxis);
          return Measured{{child.size.width + node.insets.leading + node.insets.trailing,
                           child.size.height + node.insets.top + node.insets.bottom},
                          child.firstBaseline + node.insets.top,
                          child.lastBaseline + node.insets.top};
        } else if constexpr (std::is_same_v<T, BackgroundNode>) {
          // Only the main child decides the size. The decoration is sized to it later, when
          // placing.
          return measure(node.child, proposal, environment, stackAxis);
        } else if constexpr (std::is_same_v<T, AspectRatioNode>) {
          return measure(node.child, aspectRatioProposal(node, proposal, environment), environment, stackAxis);
        } else if constexpr (std::is_same_v<T, FixedSizeNode>) {
          // Leaves the chosen dimensions absent so the child reports its ideal size there.
          const ProposedSize fixed{node.horizontal ? std::nullopt : proposal.width,
                                   node.vertical ? std::nullopt : proposal.height};
          return measure(node.child, fixed, environment, stackAxis);
        } else if constexpr (std::is_same_v<T, LayoutPriorityNode> || std::is_same_v<T, OffsetNode> ||
                             std::is_same_v<T, EffectNode> || std::is_same_v<T, AccessibilityNode> ||
                             std::is_same_v<T, DesignSizeNode> ||
                             std::is_same_v<T, ContainerBackgroundNode>) {
          // These wrappers do not change size. An offset moves its child only when placed.
          return measure(node.child, proposal, environment, stackAxis);
        } else if constexpr (std::is_same_v<T, EnvironmentNode>) {
          // The change applies to a copy, so siblings and the parent keep the original
          // environment.
          Environment changed = environment;
          if (node.change) node.change(changed);
          return measure(node.child, proposal, changed, stackAxis);
        } else if constexpr (std::is_same_v<T, ViewThatFitsNode>) {
          if (node.children.empty()) return plain({0, 0});
          return measure(node.children[chooseFittingChild(node, proposal, environment)], proposal, environment);
        } else if constexpr (std::is_same_v<T, GeometryReaderNode>) {
          return plain(proposal.replacingUnspecified({10, 10}));
        } else if constexpr (std::is_same_v<T, EnvironmentReaderNode>) {
          // The content is built anew from the environment each time this is measured.
          if (!node.content) return plain({0, 0});
          return measure(node.content(environment), proposal, environment, stackAxis);
        } else if constexpr (std::is_same_v<T, CustomNode>) {
          // Without a measure callback, a custom view fills the proposal and falls back to 0 in
          // any absent dimension. Its baselines default to the bottom unless callbacks give them.
          const Size size = node.view.measure ? node.view.measure(proposal, environment) : proposal.replacingUnspecified({0, 0});
          Measured m = plain(size);
          if (node.view.firstBaseline) m.firstBaseline = node.view.firstBaseline(size);
          if (node.view.lastBaseline) m.lastBaseline = node.view.lastBaseline(size);
          return m;
        }
      },
      content);
}

}  // namespace purrcast::ui::layout_detail
