/*
 * DrawRecorder turns toolkit paints and shapes into DrawCommands appended to a borrowed DrawList,
 * resolving scheme-dependent paints and unit-space gradient geometry to concrete colours and
 * absolute points as each command is recorded. Every command is stamped with the accent flag in
 * effect and given a bounds rectangle. Each push records its bounds on a stack that pop unwinds,
 * so a PopCommand carries the bounds of the push it closes, and callers pair every push with one
 * pop.
 */
#include "toolkit/draw_list.h"

#include <algorithm>
#include <type_traits>

namespace purrcast::ui {
namespace {
// Maps a unit point into the rectangle, with (0, 0) at its minimum corner and (1, 1) at its
// maximum; for origin (10, 20), size 100 x 50 and unit (0.5, 1) the result is (60, 70).
Point inRect(const Rect& rect, const UnitPoint& unit) {
  return {rect.minX() + unit.x * rect.size.width, rect.minY() + unit.y * rect.size.height};
}
}  // namespace

// Resolves against the recorder's scheme first, then converts: colours pass through, gradient
// points become absolute within unitFrame while radial radii are kept as given, materials keep the
// scheme, and any remaining paint kind collapses to its representative colour.
DrawPaint DrawRecorder::resolve(const Paint& paint, const Rect& unitFrame) const {
  const Paint concrete = resolvePaint(paint, scheme_);
  return std::visit(
      [&](const auto& value) -> DrawPaint {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, Color>) {
          return value;
        } else if constexpr (std::is_same_v<T, LinearGradient>) {
          return AbsoluteLinearGradient{value.gradient.stops, inRect(unitFrame, value.startPoint),
                                        inRect(unitFrame, value.endPoint)};
        } else if constexpr (std::is_same_v<T, RadialGradient>) {
          return AbsoluteRadialGradient{value.gradient.stops, inRect(unitFrame, value.center), value.startRadius,
                                        value.endRadius};
        } else if constexpr (std::is_same_v<T, Material>) {
          return MaterialFill{value, scheme_};
        } else {
          return representativeColor(value, scheme_);
        }
      },
      concrete);
}

void DrawRecorder::append(DrawCommand command) {
  // The flag is copied when recording, so each command keeps the accent state of the subtree that
  // recorded it.
  command.accent = accent_;
  list_.commands.push_back(std::move(command));
}

void DrawRecorder::fill(const Path& path, const Paint& paint, std::optional<Rect> unitFrame) {
  const Rect bounds = path.bounds();
  append({FillPathCommand{path, resolve(paint, unitFrame.value_or(bounds))}, bounds});
}

void DrawRecorder::stroke(const Path& path, const Paint& paint, double lineWidth, std::optional<Rect> unitFrame) {
  Rect bounds = path.bounds();
  // A stroke straddles its path, so the bounds grow by half the line width on every side; bounds
  // at (0, 0) sized 10 x 10 with width 2 become (-1, -1) sized 12 x 12. The gradient unit frame
  // still defaults to the unwidened path bounds.
  bounds = {{bounds.minX() - lineWidth / 2, bounds.minY() - lineWidth / 2},
            {bounds.size.width + lineWidth, bounds.size.height + lineWidth}};
  append({StrokePathCommand{path, resolve(paint, unitFrame.value_or(path.bounds())), lineWidth}, bounds});
}

void DrawRecorder::fillRect(const Rect& rect, const Paint& paint) { fill(Path().addRect(rect), paint, rect); }

void DrawRecorder::text(const Rect& frame, std::vector<TextRun> runs, const TextOptions& options, const Color& color) {
  append({TextCommand{frame, std::move(runs), options, color}, frame});
}

void DrawRecorder::image(const Rect& frame, SharedBitmap bitmap, bool smooth) {
  // A null or empty bitmap records no command at all.
  if (!bitmap || bitmap->empty()) return;
  append({ImageCommand{frame, std::move(bitmap), smooth}, frame});
}

void DrawRecorder::symbol(const Rect& frame, std::string name, const Color& color) {
  append({SymbolCommand{frame, std::move(name), color}, frame});
}

void DrawRecorder::pushClip(const Path& path) {
  openBounds_.push_back(path.bounds());
  append({PushClipCommand{path}, path.bounds()});
}

void DrawRecorder::pushTransform(const Transform& transform) {
  // A transform's bounds are recorded empty, and the matching pop gets the same empty rectangle.
  openBounds_.push_back({});
  append({PushTransformCommand{transform}, {}});
}

void DrawRecorder::pushLayer(const PushLayerCommand& layer, const Rect& bounds) {
  openBounds_.push_back(bounds);
  append({layer, bounds});
}

void DrawRecorder::pop() {
  Rect bounds;
  // A pop with no open push still records a PopCommand, with an empty rectangle as its bounds.
  if (!openBounds_.empty()) {
    bounds = openBounds_.back();
    openBounds_.pop_back();
  }
  append({PopCommand{}, bounds});
}

}  // namespace purrcast::ui
