#pragma once
// Shared between the layout engine's files: measurement results and the draw payload.
#include <functional>
#include <optional>

#include "toolkit/layout.h"
#include "toolkit/view_nodes.h"

namespace purrcast::ui {

struct DrawPayload {
  // Draws the node; calls drawChildren where its children belong (or never, when hidden).
  std::function<void(DrawRecorder&, const LayoutNode&, const std::function<void()>& drawChildren)> draw;
};

namespace layout_detail {

struct Measured {
  Size size;
  double firstBaseline = 0;  // from the top
  double lastBaseline = 0;
};

struct Pass {
  std::vector<std::string> missingImages;
  std::optional<View> containerBackground;
};

Measured measure(const View& view, ProposedSize proposal, const Environment& environment,
                 std::optional<Axis> stackAxis = {});
void place(const View& view, const Rect& frame, ProposedSize proposal, const Environment& environment,
           std::optional<Axis> stackAxis, Pass& pass, LayoutNode& out);

// Text with the environment's defaults applied.
struct ResolvedText {
  std::vector<TextRun> runs;
  TextOptions options;
  Color color;
};
ResolvedText resolveText(const TextNode& node, const Environment& environment);

}  // namespace layout_detail
}  // namespace purrcast::ui

namespace purrcast::ui::layout_detail {

// How a stack shares its length among its children (also used when placing them).
struct StackPlan {
  std::vector<const View*> children;     // non-empty children in order
  std::vector<ProposedSize> proposals;   // what each child was finally offered
  std::vector<Measured> sizes;           // what each child chose
  std::vector<Point> offsets;            // child origins relative to the stack's origin
  Measured result;
};
StackPlan planStack(const StackNode& stack, ProposedSize proposal, const Environment& environment);

struct ZStackPlan {
  std::vector<const View*> children;
  std::vector<Measured> sizes;
  std::vector<Point> offsets;
  Measured result;
};
ZStackPlan planZStack(const ZStackNode& stack, ProposedSize proposal, const Environment& environment);

// Offset of a child of `childLength` inside `containerLength` for an alignment fraction 0 / 0.5 / 1.
double alignedOffset(double containerLength, double childLength, double fraction);
double fraction(HorizontalAlignment alignment);
// Vertical placement of a child inside a container using the alignment guides.
double verticalOffset(VerticalAlignment alignment, const Measured& container, const Measured& child);

// Which child a fit-first container shows for a proposal.
std::size_t chooseFittingChild(const ViewThatFitsNode& node, ProposedSize proposal, const Environment& environment);

// Inputs that a flexible frame gives its child, and the size it then chooses.
ProposedSize flexibleFrameProposal(const FlexibleFrame& frame, ProposedSize proposal);
Size flexibleFrameSize(const FlexibleFrame& frame, ProposedSize clampedProposal, Size childSize);

// An aspect-ratio container's proposal to its child.
ProposedSize aspectRatioProposal(const AspectRatioNode& node, ProposedSize proposal, const Environment& environment);

ProposedSize insetProposal(ProposedSize proposal, const EdgeInsets& insets);

// The image's bitmap or symbol, and its natural size in points.
struct ResolvedImage {
  SharedBitmap bitmap;
  bool found = false;
  Size naturalSize;
  Color color;  // symbols
};
ResolvedImage resolveImage(const ImageNode& node, const Environment& environment);

}  // namespace purrcast::ui::layout_detail
