#pragma once
// Builds Pango layouts for a run list and finds the scale and truncation that fit a proposal.
// Internal to the text library; measure() and draw() both go through resolveText() so they agree.
#include <memory>
#include <span>

#include "toolkit/text/prepared_text.h"
#include "toolkit/text_engine.h"

typedef struct _PangoLayout PangoLayout;

namespace purrcast::ui::text {

struct LayoutChoice {
  double scale = 1;
  bool tightened = false;
  int lineLimit = 0;  // 0: none; otherwise truncated at the tail after this many lines
  friend bool operator==(const LayoutChoice&, const LayoutChoice&) = default;
};

struct ResolvedText {
  LayoutChoice choice;
  TextMeasurement measurement;
  std::shared_ptr<const PreparedText> text;  // what is laid out; none for an empty text
};

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const;
};
using LayoutPointer = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A layout on the calling thread's context. width may be kInfinity (no wrapping).
LayoutPointer buildLayout(const PreparedText& text, const TextOptions& options, const LayoutChoice& choice,
                          double width);

// How much of a text the proposal could show at most, found without laying anything out: every
// glyph at least a twentieth of an em wide at the smallest scale, every line at least half an em
// tall, every paragraph at least one line, no line of unbounded width longer than 4,096
// characters and no text longer than 65,536. Text beyond it is never seen.
TextBound visibleBound(std::span<const TextRun> runs, const TextOptions& options, Size proposal);

// Picks the largest scale in [minimumScaleFactor, 1] at which the text fits the proposal's width,
// height and line limit (trying tightened spacing first when allowed); when none fits, truncates
// at the minimum scale. Scales come from a fixed grid so that re-measuring at the chosen size
// reproduces the same choice. A long text is first cut just past what the proposal shows at the
// minimum scale, so the cost of the search follows what is shown, not what was given.
// With `layout`, it is given the layout measured: buildLayout(*text, options, choice, proposal.width).
ResolvedText resolveText(std::span<const TextRun> runs, const TextOptions& options, Size proposal,
                         LayoutPointer* layout = nullptr);

}  // namespace purrcast::ui::text
