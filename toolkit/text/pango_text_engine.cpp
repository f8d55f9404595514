#include "toolkit/text/pango_text_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/text/measurement_cache.h"
#include "toolkit/text/text_layout.h"

namespace purrcast::ui {
namespace {

// Enough for every text of a few dozen widgets rendered at several sizes.
constexpr std::size_t kCachedMeasurements = 4096;

class PangoTextEngine final : public TextEngine {
 public:
  TextMeasurement measure(std::span<const TextRun> runs, const TextOptions& options, Size proposal) const override {
    return resolve(runs, options, proposal).measurement;
  }

  void draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs, const TextOptions& options,
            const Color& color) const override {
    if (cairo == nullptr) return;
    // A text drawn in a frame it was not measured for is resolved here; the layout that found its
    // size is then the one drawn, not shaped a second time.
    text::LayoutPointer layout;
    const text::ResolvedText resolved = resolve(runs, options, frame.size, &layout);
    if (resolved.measurement.size.width <= 0 || !resolved.text) return;
    if (!layout) layout = text::buildLayout(*resolved.text, options, resolved.choice, frame.size.width);
    // A frame taller than the text centres it, as a frame around a text view would.
    const double slack = frame.size.height - resolved.measurement.size.height;
    const double top = frame.origin.y + (std::isfinite(slack) && slack > 0 ? slack / 2 : 0);
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.opacity);
    cairo_move_to(cairo, frame.origin.x, top);
    pango_cairo_show_layout(cairo, layout.get());
    cairo_restore(cairo);
  }

 private:
  // `layout`, when given, receives the layout measured when the text was not in the cache.
  text::ResolvedText resolve(std::span<const TextRun> runs, const TextOptions& options, Size proposal,
                             text::LayoutPointer* layout = nullptr) const {
    // Only what the proposal could show is read, copied, hashed or laid out.
    const text::TextBound bound = text::visibleBound(runs, options, proposal);
    text::MeasurementKey key{text::boundedRuns(runs, text::charactersToRead(bound.characters)), options, proposal};
    if (auto cached = cache_.find(key)) return *cached;
    text::ResolvedText resolved = text::resolveText(key.runs, options, proposal, layout);
    cache_.insert(std::move(key), resolved);
    return resolved;
  }

  mutable text::MeasurementCache cache_{kCachedMeasurements};
};

}  // namespace

std::shared_ptr<const TextEngine> makePangoTextEngine() {
  static const std::shared_ptr<const TextEngine> engine = std::make_shared<PangoTextEngine>();
  return engine;
}

}  // namespace purrcast::ui
