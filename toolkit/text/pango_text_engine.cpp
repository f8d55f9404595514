#include "toolkit/text/pango_text_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/text/measurement_cache.h"
#include "toolkit/text/text_layout.h"

namespace purrcast::ui {
namespace {

// Enough for every text of a few dozen widgets rendered at several sizes.
constexpr std::size_t kCachedMeasurements = 4096;
// Enough for the texts of a widget in every scheme and mode; a few megabytes a thread at most.
constexpr std::size_t kDrawnLayoutsPerThread = 256;

class PangoTextEngine final : public TextEngine {
 public:
  TextMeasurement measure(std::span<const TextRun> runs, const TextOptions& options, Size proposal) const override {
    return resolve(keyFor(runs, options, proposal), options).measurement;
  }

  void draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs, const TextOptions& options,
            const Color& color) const override {
    if (cairo == nullptr) return;
    // The same text in the same frame (the widget in another scheme, mode or entry) is drawn with
    // the layout shaped the first time. Layouts belong to the thread's Pango context, so each
    // thread keeps its own.
    thread_local text::TextCache<DrawnText> drawn(kDrawnLayoutsPerThread);
    text::MeasurementKey key = keyFor(runs, options, frame.size);
    std::optional<DrawnText> text = drawn.find(key);
    if (!text) {
      // A text drawn in a frame it was not measured for is resolved here; the layout that found
      // its size is then the one drawn, not shaped a second time.
      text::LayoutPointer layout;
      const text::ResolvedText resolved = resolve(key, options, &layout);
      text.emplace();
      if (resolved.measurement.size.width > 0 && resolved.text) {
        if (!layout) layout = text::buildLayout(*resolved.text, options, resolved.choice, frame.size.width);
        text->layout = std::shared_ptr<PangoLayout>(layout.release(), text::LayoutDeleter{});
        text->height = resolved.measurement.size.height;
      }
      drawn.insert(std::move(key), *text);
    }
    if (!text->layout) return;
    // A frame taller than the text centres it, as a frame around a text view would.
    const double slack = frame.size.height - text->height;
    const double top = frame.origin.y + (std::isfinite(slack) && slack > 0 ? slack / 2 : 0);
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.opacity);
    cairo_move_to(cairo, frame.origin.x, top);
    pango_cairo_show_layout(cairo, text->layout.get());
    cairo_restore(cairo);
  }

 private:
  struct DrawnText {
    std::shared_ptr<PangoLayout> layout;  // none: nothing to draw
    double height = 0;                    // as measured
  };

  // Only what the proposal could show is read, copied, hashed or laid out.
  static text::MeasurementKey keyFor(std::span<const TextRun> runs, const TextOptions& options, Size proposal) {
    const text::TextBound bound = text::visibleBound(runs, options, proposal);
    return {text::boundedRuns(runs, text::charactersToRead(bound.characters)), options, proposal};
  }

  // `layout`, when given, receives the layout measured when the text was not in the cache.
  text::ResolvedText resolve(const text::MeasurementKey& key, const TextOptions& options,
                             text::LayoutPointer* layout = nullptr) const {
    if (auto cached = cache_.find(key)) return *cached;
    text::ResolvedText resolved = text::resolveText(key.runs, options, key.proposal, layout);
    cache_.insert(key, resolved);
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
