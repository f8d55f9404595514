#pragma once
// Builds Pango layouts for a run list and finds the scale and truncation that fit a proposal.
// Internal to the text library; measure() and draw() both go through resolveText() so they agree.
#include <memory>
#include <span>

#include "toolkit/text_engine.h"

typedef struct _PangoLayout PangoLayout;

namespace purrcast::ui::text {

struct LayoutChoice {
  double scale = 1;
  bool tightened = false;
  int lineLimit = 0;  // 0: none; otherwise truncated at the tail after this many lines
  // 0: all of the text; otherwise only this many characters of it, then an ellipsis.
  std::size_t characterLimit = 0;
  friend bool operator==(const LayoutChoice&, const LayoutChoice&) = default;
};

struct ResolvedText {
  LayoutChoice choice;
  TextMeasurement measurement;
};

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const;
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout on the calling thread's context. width may be kInfinity (no wrapping).
LayoutPointer buildLayout(std::span<const TextRun> runs, const TextOptions& options, const LayoutChoice& choice,
                          double width);

// Picks the largest scale in [minimumScaleFactor, 1] at which the text fits the proposal's width,
// height and line limit (trying tightened spacing first when allowed); when none fits, truncates
// at the minimum scale. Scales come from a fixed grid so that re-measuring at the chosen size
// reproduces the same choice.
ResolvedText resolveText(std::span<const TextRun> runs, const TextOptions& options, Size proposal);

}  // namespace purrcast::ui::text
