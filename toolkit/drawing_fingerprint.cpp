/*
 * Reduces everything that drawing a laid-out widget reads to one ContentHash. A private
 * Fingerprint class has an add overload for each value type, breaking each down to doubles, ints,
 * bools, strings and enums fed to system::ContentHasher. drawingFingerprint feeds a version
 * number, the request's presentation fields, the widget's size and scale, then both command lists,
 * and finish returns the hash. Variants add their index before the alternative and vectors their
 * length before their items, so differently shaped data does not yield the same stream of values.
 */
#include "toolkit/drawing_fingerprint.h"

#include <type_traits>

namespace purrcast::ui {
namespace {

// Bumped whenever what is hashed changes meaning, so no two layouts of hashing ever meet.
constexpr int kFingerprintVersion = 1;

class Fingerprint {
 public:
  void add(double value) { hasher_.add(value); }
  void add(int value) { hasher_.add(value); }
  void add(bool value) { hasher_.add(value); }
  void add(std::string_view text) { hasher_.add(text); }
  // Enums go in as their underlying numeric value, so reordering an enum's members changes
  // fingerprints.
  template <class Enum>
    requires std::is_enum_v<Enum>
  void add(Enum value) {
    hasher_.add(static_cast<long long>(value));
  }
  // The presence flag comes first, so an empty optional and one holding a value never feed the
  // same sequence.
  template <class Value>
  void add(const std::optional<Value>& value) {
    add(value.has_value());
    if (value) add(*value);
  }
  // The length prefix keeps adjacent vectors apart: ([a, b], [c]) and ([a], [b, c]) would
  // otherwise hash alike.
  template <class Value>
  void add(const std::vector<Value>& values) {
    add(static_cast<int>(values.size()));
    for (const Value& value : values) add(value);
  }

  void add(const Point& point) {
    add(point.x);
    add(point.y);
  }
  void add(const Size& size) {
    add(size.width);
    add(size.height);
  }
  void add(const Rect& rect) {
    add(rect.origin);
    add(rect.size);
  }
  void add(const Color& color) {
    add(color.red);
    add(color.green);
    add(color.blue);
    add(color.opacity);
  }
  void add(const Transform& transform) {
    for (double value : {transform.xx, transform.yx, transform.xy, transform.yy, transform.x0, transform.y0}) add(value);
  }
  void add(const Path& path) {
    add(path.fillRule);
    add(static_cast<int>(path.elements().size()));
    for (const Path::Element& element : path.elements()) {
      add(element.verb);
      // Only the points a verb uses are hashed: three for a cubic, none for a close and one
      // otherwise, so unused slots in element.points cannot alter the hash.
      const int points = element.verb == Path::Verb::cubic ? 3 : element.verb == Path::Verb::close ? 0 : 1;
      for (int index = 0; index < points; ++index) add(element.points[index]);
    }
  }
  void add(const GradientStop& stop) {
    add(stop.color);
    add(stop.location);
  }
  void add(const DrawPaint& paint) {
    add(static_cast<int>(paint.index()));
    // The lambda dispatches to the private overloads for the gradient and material alternatives,
    // reachable here because it runs inside the class.
    std::visit([this](const auto& value) { add(value); }, paint);
  }
  void add(const Font& font) {
    add(font.size);
    add(font.weight);
    add(font.design);
    add(font.monospacedDigits);
  }
  void add(const TextRun& run) {
    add(std::string_view(run.text));
    add(run.font);
    add(run.color);
    add(std::string_view(run.symbolName));
  }
  void add(const TextOptions& options) {
    add(options.font);
    add(options.tracking);
    add(options.lineLimit);
    add(options.minimumScaleFactor);
    add(options.alignment);
    add(options.tightening);
  }
  // Hashes by content rather than by pointer, so two bitmaps built separately with the same size
  // and pixels fingerprint alike.
  void add(const SharedBitmap& bitmap) {
    add(bitmap != nullptr);
    if (!bitmap) return;
    add(bitmap->width);
    add(bitmap->height);
    hasher_.add(system::hashContent(std::as_bytes(std::span(bitmap->pixels))));
  }
  void add(const DrawCommand& command) {
    // Index, bounds and accent are added for every command, so even a PopCommand, whose own
    // overload adds nothing, contributes to the hash.
    add(static_cast<int>(command.command.index()));
    add(command.bounds);
    add(command.accent);
    std::visit([this](const auto& value) { add(value); }, command.command);
  }
  void add(const DrawList& list) { add(list.commands); }

  system::ContentHash finish() const { return hasher_.finish(); }

 private:
  void add(const AbsoluteLinearGradient& gradient) {
    add(gradient.stops);
    add(gradient.start);
    add(gradient.end);
  }
  void add(const AbsoluteRadialGradient& gradient) {
    add(gradient.stops);
    add(gradient.center);
    add(gradient.startRadius);
    add(gradient.endRadius);
  }
  // Only the material's thickness and opacity are hashed, plus the scheme it was resolved in.
  void add(const MaterialFill& fill) {
    add(fill.material.thickness);
    add(fill.material.opacity);
    add(fill.scheme);
  }

  void add(const FillPathCommand& fill) {
    add(fill.path);
    add(fill.paint);
  }
  void add(const StrokePathCommand& stroke) {
    add(stroke.path);
    add(stroke.paint);
    add(stroke.lineWidth);
  }
  void add(const TextCommand& text) {
    add(text.frame);
    add(text.runs);
    add(text.options);
    add(text.color);
  }
  void add(const ImageCommand& image) {
    add(image.frame);
    add(image.bitmap);
    add(image.smooth);
  }
  void add(const SymbolCommand& symbol) {
    add(symbol.frame);
    add(std::string_view(symbol.name));
    add(symbol.color);
  }
  void add(const PushClipCommand& clip) { add(clip.path); }
  void add(const PushTransformCommand& transform) { add(transform.transform); }
  void add(const PushLayerCommand& layer) {
    add(layer.opacity);
    add(layer.blurRadius);
    add(layer.shadowColor);
    add(layer.shadowRadius);
    add(layer.shadowOffset);
  }
  void add(const PopCommand&) {}

  system::ContentHasher hasher_;
};

}  // namespace

system::ContentHash drawingFingerprint(const WidgetLayout& widget, const RenderRequest& request) {
  Fingerprint fingerprint;
  // The version leads the stream, so hashes made under different versions differ even for
  // identical inputs.
  fingerprint.add(kFingerprintVersion);
  fingerprint.add(request.family);  // the corners and whether the widget sits on the wallpaper
  fingerprint.add(widget.size);
  fingerprint.add(widget.environment.displayScale);
  fingerprint.add(request.colorScheme);
  fingerprint.add(request.renderingMode);
  fingerprint.add(request.accentTint);
  fingerprint.add(request.lightSchemeAccentTint);
  // Background commands go before content commands, and the fixed order keeps the two lists from
  // being interchangeable.
  fingerprint.add(widget.backgroundCommands);
  fingerprint.add(widget.contentCommands);
  return fingerprint.finish();
}

}  // namespace purrcast::ui
