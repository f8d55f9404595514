#pragma once
// A deterministic text engine that needs no fonts: every character is 0.6 x the font size wide
// (plus tracking), lines are 1.2 x the size high, the first baseline sits at 1.0 x the size.
// It wraps at spaces, shrinks down to the minimum scale factor, then truncates the tail with
// "…". It draws each character as a block. Layout tests use it as their measurer; the renderer
// falls back to it when no real engine is built in.
#include <memory>

#include "toolkit/text_engine.h"

namespace purrcast::ui {

class BlockTextEngine final : public TextEngine {
 public:
  TextMeasurement measure(std::span<const TextRun> runs, const TextOptions& options, Size proposal) const override;
  void draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs, const TextOptions& options,
            const Color& color) const override;
};

std::shared_ptr<const TextEngine> makeBlockTextEngine();

}  // namespace purrcast::ui
