#pragma once
// The flat list of draw commands between layout and the painter. Layout produces it once; the
// painter (Cairo) walks it and never measures or lays anything out.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/paint.h"
#include "toolkit/path.h"
#include "toolkit/text_engine.h"

namespace purrcast::ui {

// Gradients with their geometry resolved to absolute points.
struct AbsoluteLinearGradient {
  std::vector<GradientStop> stops;
  Point start;
  Point end;
};
struct AbsoluteRadialGradient {
  std::vector<GradientStop> stops;
  Point center;
  double startRadius = 0;
  double endRadius = 0;
};
struct MaterialFill {
  Material material;
  ColorScheme scheme = ColorScheme::light;
};
using DrawPaint = std::variant<Color, AbsoluteLinearGradient, AbsoluteRadialGradient, MaterialFill>;

struct FillPathCommand {
  Path path;
  DrawPaint paint;
};
struct StrokePathCommand {
  Path path;
  DrawPaint paint;
  double lineWidth = 1;
};
struct TextCommand {
  Rect frame;
  std::vector<TextRun> runs;
  TextOptions options;
  Color color;
};
struct ImageCommand {
  Rect frame;  // the whole bitmap is scaled into this rectangle
  SharedBitmap bitmap;
  bool smooth = true;  // false: nearest neighbour
};
struct SymbolCommand {
  Rect frame;
  std::string name;
  Color color;
};
struct PushClipCommand {
  Path path;
};
struct PushTransformCommand {
  Transform transform;  // applied to everything until the matching pop
};
// Draws everything up to the matching pop as one image, then applies these effects to it.
struct PushLayerCommand {
  double opacity = 1;
  double blurRadius = 0;  // Gaussian sigma = radius / 2
  std::optional<Color> shadowColor;
  double shadowRadius = 0;
  Point shadowOffset;
};
struct PopCommand {};

struct DrawCommand {
  std::variant<FillPathCommand, StrokePathCommand, TextCommand, ImageCommand, SymbolCommand,
               PushClipCommand, PushTransformCommand, PushLayerCommand, PopCommand>
      command;
  Rect bounds;          // in the coordinates in effect (before enclosing transforms)
  bool accent = false;  // inside a widgetAccentable view (the accent group in accented mode)
};

struct DrawList {
  std::vector<DrawCommand> commands;
};

// Appends commands; used by the toolkit's own drawing and by CustomView::draw.
class DrawRecorder {
 public:
  DrawRecorder(DrawList& list, ColorScheme scheme) : list_(list), scheme_(scheme) {}

  // Gradients are laid out in `unitFrame`'s unit space (default: the path's bounds).
  void fill(const Path& path, const Paint& paint, std::optional<Rect> unitFrame = {});
  void stroke(const Path& path, const Paint& paint, double lineWidth, std::optional<Rect> unitFrame = {});
  void fillRect(const Rect& rect, const Paint& paint);
  void text(const Rect& frame, std::vector<TextRun> runs, const TextOptions& options, const Color& color);
  void image(const Rect& frame, SharedBitmap bitmap, bool smooth);
  void symbol(const Rect& frame, std::string name, const Color& color);
  void pushClip(const Path& path);
  void pushTransform(const Transform& transform);
  void pushLayer(const PushLayerCommand& layer, const Rect& bounds);
  void pop();

  void setAccent(bool accent) { accent_ = accent; }
  bool accent() const { return accent_; }
  ColorScheme scheme() const { return scheme_; }
  DrawPaint resolve(const Paint& paint, const Rect& unitFrame) const;

 private:
  void append(DrawCommand command);
  DrawList& list_;
  ColorScheme scheme_;
  bool accent_ = false;
  std::vector<Rect> openBounds_;
};

}  // namespace purrcast::ui
