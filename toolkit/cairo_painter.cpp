/*
 * Replays a draw list onto a Cairo context, one command at a time, through the private Painter.
 * Clip and transform pushes become cairo_save levels, and plain layers become Cairo groups. Layers
 * with blur or a shadow redirect drawing into a separate raster surface that is composited back
 * when their level pops. A stack of Level records tells popLevel which of these to undo. origin_
 * records where the current raster surface sits on the canvas, and material fills replay the
 * earlier commands through a fresh Painter to build a blurred backdrop.
 */
#include "toolkit/cairo_painter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "toolkit/raster_effects.h"
#include "toolkit/raster_gradient.h"
#include "toolkit/scaled_images.h"

namespace purrcast::ui {
namespace {

// The one place where a blur or shadow radius becomes a Gaussian deviation.
double sigmaForRadius(double radius) { return radius / 2; }

// Copies the transform's six affine terms in the order cairo_matrix_init takes them: xx, yx, xy,
// yy, x0, y0.
cairo_matrix_t toCairo(const Transform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.xx, t.yx, t.xy, t.yy, t.x0, t.y0);
  return m;
}

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops) {
  for (const auto& stop : stops) {
    // Locations are clamped into 0…1 before they are added as colour stops.
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red, stop.color.green,
                                      stop.color.blue, stop.color.opacity);
  }
}

// Sets a colour or gradient as the source; returns false for materials.
bool setSource(cairo_t* cairo, const DrawPaint& paint) {
  if (const auto* color = std::get_if<Color>(&paint)) {
    cairo_set_source_rgba(cairo, color->red, color->green, color->blue, color->opacity);
    return true;
  }
  if (const auto* linear = std::get_if<AbsoluteLinearGradient>(&paint)) {
    // The pattern is released right after cairo_set_source, which keeps its own reference. PAD
    // repeats the end colours beyond the gradient's ends.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(linear->start.x, linear->start.y, linear->end.x, linear->end.y);
    addStops(pattern, linear->stops);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cairo, pattern);
    cairo_pattern_destroy(pattern);
    return true;
  }
  if (const auto* radial = std::get_if<AbsoluteRadialGradient>(&paint)) {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(radial->center.x, radial->center.y, radial->startRadius,
                                                           radial->center.x, radial->center.y, radial->endRadius);
    addStops(pattern, radial->stops);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cairo, pattern);
    cairo_pattern_destroy(pattern);
    return true;
  }
  // Any other paint, such as a MaterialFill, leaves the source unchanged.
  return false;
}

bool passesFilter(const DrawCommand& command, AccentFilter filter) {
  switch (filter) {
    case AccentFilter::all: return true;
    case AccentFilter::accentOnly: return command.accent;
    case AccentFilter::defaultOnly: return !command.accent;
  }
  // Reached only by an enum value outside the listed cases, which is treated as passing.
  return true;
}

// Takes the square root of the absolute determinant as a single size factor. Example: a uniform 2×
// scale gives 2, and a rotation alone gives 1.
double matrixScale(const cairo_matrix_t& m) { return std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)); }

// One entry per open push. save undoes a clip or transform, and group composites an opacity-only
// layer. raster keeps the outer context and origin to return to, plus the layer parameters that
// popLevel needs to blur, shadow and place the surface.
struct Level {
  enum class Kind { save, group, raster } kind = Kind::save;
  double opacity = 1;
  // raster layers
  cairo_t* outer = nullptr;
  Point outerOrigin;
  cairo_surface_t* surface = nullptr;
  Point boxOrigin;  // canvas device units
  PushLayerCommand layer;
  // Converts blur and shadow radii from points to pixels of the layer surface.
  double pixelsPerPoint = 1;
  // The shadow offset is converted to device units at push time, while the layer's matrix is still
  // current.
  Point shadowOffsetDevice;
};

class Painter {
 public:
  // Only references are stored, so the list and the settings must outlive the painter.
  Painter(const DrawList& list, const PainterSettings& settings) : list_(list), settings_(settings) {}

  // Replays commands [0, end) and then pops every level still open, so an unbalanced list leaves
  // the context balanced. paintMaterial passes a smaller end to replay only what precedes a
  // material.
  void paint(cairo_t* cairo, std::size_t end) {
    cairo_ = cairo;
    origin_ = {0, 0};
    for (std::size_t i = 0; i < end && i < list_.commands.size(); ++i) step(i);
    while (!levels_.empty()) popLevel();
  }

 private:
  void step(std::size_t index) {
    const DrawCommand& command = list_.commands[index];
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, FillPathCommand>) {
            if (!passesFilter(command, settings_.filter)) return;
            // Coverage mode fills every path in opaque white whatever its paint, including
            // materials, and keeps the path's fill rule.
            if (settings_.coverageOnly) {
              appendPath(cairo_, c.path);
              cairo_set_fill_rule(cairo_, c.path.fillRule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                               : CAIRO_FILL_RULE_WINDING);
              cairo_set_source_rgba(cairo_, 1, 1, 1, 1);
              cairo_fill(cairo_);
              return;
            }
            if (const auto* material = std::get_if<MaterialFill>(&c.paint)) {
              paintMaterial(index, c.path, *material);
              return;
            }
            appendPath(cairo_, c.path);
            cairo_set_fill_rule(cairo_, c.path.fillRule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                             : CAIRO_FILL_RULE_WINDING);
            // A linear gradient first tries the raster helper. If that returns false, the fill
            // falls through to the Cairo pattern set by setSource.
            if (const auto* linear = std::get_if<AbsoluteLinearGradient>(&c.paint);
                linear != nullptr && raster::fillLinearGradient(cairo_, linear->stops, linear->start, linear->end)) {
              return;
            }
            setSource(cairo_, c.paint);
            cairo_fill(cairo_);
          } else if constexpr (std::is_same_v<T, StrokePathCommand>) {
            if (!passesFilter(command, settings_.filter)) return;
            appendPath(cairo_, c.path);
            if (settings_.coverageOnly) {
              cairo_set_source_rgba(cairo_, 1, 1, 1, 1);
            } else if (!setSource(cairo_, c.paint)) {
              const auto& material = std::get<MaterialFill>(c.paint);
              const Color tint = materialTint(material.material.thickness, material.scheme);
              cairo_set_source_rgba(cairo_, tint.red, tint.green, tint.blue, tint.opacity * material.material.opacity);
            }
            cairo_set_line_width(cairo_, c.lineWidth);
            cairo_stroke(cairo_);
          } else if constexpr (std::is_same_v<T, TextCommand>) {
            if (!passesFilter(command, settings_.filter) || !settings_.services.textEngine) return;
            // The save and restore keep any state the text engine changes from leaking into later
            // commands.
            cairo_save(cairo_);
            if (settings_.coverageOnly) {
              // Runs are copied and their own colours dropped, so every glyph falls back to white.
              std::vector<TextRun> runs = c.runs;
              for (TextRun& run : runs) run.color.reset();
              settings_.services.textEngine->draw(cairo_, c.frame, runs, c.options, Color::white());
            } else {
              settings_.services.textEngine->draw(cairo_, c.frame, c.runs, c.options, c.color);
            }
            cairo_restore(cairo_);
          } else if constexpr (std::is_same_v<T, ImageCommand>) {
            if (!passesFilter(command, settings_.filter)) return;
            drawImage(c);
          } else if constexpr (std::is_same_v<T, SymbolCommand>) {
            if (!passesFilter(command, settings_.filter) || !settings_.services.symbolRenderer) return;
            cairo_save(cairo_);
            settings_.services.symbolRenderer->draw(cairo_, c.name, c.frame,
                                                     settings_.coverageOnly ? Color::white() : c.color);
            cairo_restore(cairo_);
          } else if constexpr (std::is_same_v<T, PushClipCommand>) {
            // Each save here pairs with the cairo_restore in popLevel's save case.
            cairo_save(cairo_);
            appendPath(cairo_, c.path);
            cairo_clip(cairo_);
            levels_.push_back({});
          } else if constexpr (std::is_same_v<T, PushTransformCommand>) {
            cairo_save(cairo_);
            const cairo_matrix_t m = toCairo(c.transform);
            cairo_transform(cairo_, &m);
            levels_.push_back({});
          } else if constexpr (std::is_same_v<T, PushLayerCommand>) {
            pushLayer(c, command.bounds);
          } else if constexpr (std::is_same_v<T, PopCommand>) {
            // A pop with no open level is ignored.
            if (!levels_.empty()) popLevel();
          }
        },
        command.command);
  }

  void drawImage(const ImageCommand& c) {
    const Bitmap& bitmap = *c.bitmap;
    // Returns without drawing when the bitmap holds fewer pixels than width × height, or when the
    // frame is empty.
    if (bitmap.empty() || bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * bitmap.height) return;
    if (c.frame.size.width <= 0 || c.frame.size.height <= 0) return;
    // Smooth pictures outside draft mode first go to drawShrunkPicture. If it reports having
    // drawn, nothing more is done.
    if (c.smooth && !settings_.draft && drawShrunkPicture(cairo_, c.bitmap, c.frame)) return;
    cairo_surface_t* surface = raster::surfaceOver(bitmap);
    int sourceWidth = bitmap.width;
    int sourceHeight = bitmap.height;
    if (!c.smooth && settings_.rasterPixelsPerDeviceUnit > 1) {
      // Vector viewers smooth embedded images whatever we ask; hand them the pixels already
      // enlarged to the output's density so the art stays crisp.
      cairo_matrix_t matrix;
      cairo_get_matrix(cairo_, &matrix);
      const double density = matrixScale(matrix) * settings_.rasterPixelsPerDeviceUnit;
      // The factor is the output pixels per source pixel, rounded up, at least 1 and at most 2048
      // divided by the bitmap's longer side. Example: a 32-pixel-wide bitmap in a 64-point frame
      // at density 2 gives ceil(2 × 64 / 32) = 4.
      const int factor = std::clamp(static_cast<int>(std::ceil(density * c.frame.size.width / bitmap.width)), 1,
                                    std::max(1, 2048 / std::max(bitmap.width, bitmap.height)));
      cairo_surface_t* enlarged =
          cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width * factor, bitmap.height * factor);
      cairo_t* scaler = cairo_create(enlarged);
      cairo_scale(scaler, factor, factor);
      cairo_set_source_surface(scaler, surface, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(scaler), CAIRO_FILTER_NEAREST);
      cairo_paint(scaler);
      cairo_destroy(scaler);
      cairo_surface_destroy(surface);
      surface = enlarged;
      sourceWidth = bitmap.width * factor;
      sourceHeight = bitmap.height * factor;
    }
    cairo_save(cairo_);
    cairo_translate(cairo_, c.frame.minX(), c.frame.minY());
    // Maps the whole source surface, original or enlarged, onto the frame.
    cairo_scale(cairo_, c.frame.size.width / sourceWidth, c.frame.size.height / sourceHeight);
    cairo_set_source_surface(cairo_, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cairo_);
    cairo_pattern_set_filter(pattern, !c.smooth ? CAIRO_FILTER_NEAREST : settings_.draft ? CAIRO_FILTER_BILINEAR
                                                                                         : CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels, so filtering at the frame border samples the edge colour rather
    // than transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cairo_, 0, 0, sourceWidth, sourceHeight);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
    // Releases the surface being drawn, either the original wrapper or the enlarged copy; the
    // original is released earlier when enlarged.
    cairo_surface_destroy(surface);
  }

  // The device-unit box (canvas coordinates) covering user-space bounds, clamped to the canvas.
  Rect deviceBox(const Rect& bounds, double margin) {
    // Moves the four corners of the margin-grown bounds to device space and adds origin_ to get
    // canvas units. Taking their bounding box keeps the result correct under rotation.
    const double xs[2] = {bounds.minX() - margin, bounds.maxX() + margin};
    const double ys[2] = {bounds.minY() - margin, bounds.maxY() + margin};
    double minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (double x : xs) {
      for (double y : ys) {
        double dx = x, dy = y;
        cairo_user_to_device(cairo_, &dx, &dy);
        dx += origin_.x;
        dy += origin_.y;
        minX = std::min(minX, dx);
        minY = std::min(minY, dy);
        maxX = std::max(maxX, dx);
        maxY = std::max(maxY, dy);
      }
    }
    const double density = settings_.rasterPixelsPerDeviceUnit;
    // Snaps outward to whole raster pixels and clamps to the canvas. Example: density 2 and minX
    // 3.3 give floor(6.6) / 2 = 3.0.
    minX = std::floor(std::max(0.0, minX) * density) / density;
    minY = std::floor(std::max(0.0, minY) * density) / density;
    maxX = std::ceil(std::min(settings_.canvasDeviceSize.width, maxX) * density) / density;
    maxY = std::ceil(std::min(settings_.canvasDeviceSize.height, maxY) * density) / density;
    // The box can have zero size when the bounds lie entirely off the canvas.
    return {{minX, minY}, {std::max(0.0, maxX - minX), std::max(0.0, maxY - minY)}};
  }

  void pushLayer(const PushLayerCommand& layer, const Rect& bounds) {
    const bool needsPixels = layer.blurRadius > 0 || layer.shadowColor.has_value();
    // A layer needing only opacity is drawn as a Cairo group and composited with that opacity on
    // pop.
    if (!needsPixels) {
      cairo_push_group(cairo_);
      Level level;
      level.kind = Level::Kind::group;
      level.opacity = layer.opacity;
      levels_.push_back(level);
      return;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo_, &matrix);
    const double pointsToDevice = matrixScale(matrix);
    // Sigma comes from the larger of the blur radius and, when there is a shadow, the shadow
    // radius. The margin of 3 sigma, plus the larger offset, plus 1 keeps blur tails and shifted
    // shadows inside the box. Example: blurRadius 10 gives sigma 5 and a margin of 16.
    const double sigma = sigmaForRadius(std::max(layer.blurRadius, layer.shadowColor ? layer.shadowRadius : 0.0));
    const double margin = 3 * sigma + std::max(std::abs(layer.shadowOffset.x), std::abs(layer.shadowOffset.y)) + 1;
    const Rect box = deviceBox(bounds, margin);
    const double density = settings_.rasterPixelsPerDeviceUnit;
    Level level;
    level.kind = Level::Kind::raster;
    level.opacity = layer.opacity;
    level.outer = cairo_;
    level.outerOrigin = origin_;
    level.boxOrigin = box.origin;
    level.layer = layer;
    level.pixelsPerPoint = pointsToDevice * density;
    double offsetX = layer.shadowOffset.x, offsetY = layer.shadowOffset.y;
    // A distance conversion ignores translation, so only the scale and rotation of the current
    // matrix apply.
    cairo_user_to_device_distance(cairo_, &offsetX, &offsetY);
    level.shadowOffsetDevice = {offsetX, offsetY};
    level.surface = raster::createLayer(static_cast<int>(std::lround(box.size.width * density)),
                                        static_cast<int>(std::lround(box.size.height * density)), density);
    cairo_t* inner = cairo_create(level.surface);
    // Shifts the outer matrix so that the canvas point box.origin lands at the surface's (0, 0).
    // Outer device coordinates plus origin_ are canvas units, and subtracting the box origin gives
    // layer units.
    matrix.x0 += origin_.x - box.minX();
    matrix.y0 += origin_.y - box.minY();
    cairo_set_matrix(inner, &matrix);
    levels_.push_back(level);
    // Later commands draw into the layer until the matching pop swaps the outer context back.
    cairo_ = inner;
    origin_ = box.origin;
  }

  void popLevel() {
    Level level = levels_.back();
    levels_.pop_back();
    switch (level.kind) {
      case Level::Kind::save:
        cairo_restore(cairo_);
        return;
      case Level::Kind::group:
        cairo_pop_group_to_source(cairo_);
        cairo_paint_with_alpha(cairo_, level.opacity);
        return;
      case Level::Kind::raster:
        break;
    }
    // Only a raster level reaches this point. Its inner context is destroyed, and the outer
    // context and origin become current again.
    cairo_destroy(cairo_);
    cairo_ = level.outer;
    origin_ = level.outerOrigin;
    // The layer's position in the outer context's device space, as the difference of the two
    // canvas origins.
    const Point at{level.boxOrigin.x - origin_.x, level.boxOrigin.y - origin_.y};
    cairo_save(cairo_);
    // The identity matrix makes at and the shadow offset count in device units.
    cairo_identity_matrix(cairo_);
    if (level.layer.shadowColor) {
      // The shadow is painted before the content so it lies underneath. It is built before any
      // blur, so it comes from the unblurred content.
      cairo_surface_t* shadow =
          raster::shadowOf(level.surface, *level.layer.shadowColor, sigmaForRadius(level.layer.shadowRadius) * level.pixelsPerPoint);
      cairo_set_source_surface(cairo_, shadow, at.x + level.shadowOffsetDevice.x, at.y + level.shadowOffsetDevice.y);
      cairo_paint_with_alpha(cairo_, level.opacity);
      cairo_surface_destroy(shadow);
    }
    if (level.layer.blurRadius > 0) {
      raster::gaussianBlur(level.surface, sigmaForRadius(level.layer.blurRadius) * level.pixelsPerPoint);
    }
    cairo_set_source_surface(cairo_, level.surface, at.x, at.y);
    cairo_paint_with_alpha(cairo_, level.opacity);
    cairo_restore(cairo_);
    cairo_surface_destroy(level.surface);
  }

  // Frosted glass: everything drawn before this command, blurred, seen through the path, tinted.
  // The backdrop is replayed only around the path, at a lower density when the blur is wide
  // (a blur of several pixels hides the difference).
  void paintMaterial(std::size_t index, const Path& path, const MaterialFill& material) {
    // The backdrop is replayed from the base transform rather than the current matrix, so sigma is
    // scaled by the base scale only.
    const double baseScale = matrixScale(toCairo(settings_.baseTransform));
    const double sigmaPoints = materialBlurSigma(material.material.thickness);
    const Rect box = deviceBox(path.bounds(), 3 * sigmaPoints);
    if (box.size.width <= 0 || box.size.height <= 0) return;
    const double fullDensity = settings_.rasterPixelsPerDeviceUnit;
    const double sigmaFull = sigmaPoints * baseScale * fullDensity;
    // When the blur is wide, the density is divided by a whole factor. Example: 12 points at base
    // scale 2 and density 1 is 24 pixels, so reduction is floor(6) = 6, and the backdrop renders
    // at one sixth density with sigma 4.
    const double reduction = std::max(1.0, std::floor(sigmaFull / 4));
    const double density = fullDensity / reduction;
    cairo_surface_t* backdrop = raster::createLayer(static_cast<int>(std::ceil(box.size.width * density)),
                                                    static_cast<int>(std::ceil(box.size.height * density)), density);
    {
      cairo_t* replay = cairo_create(backdrop);
      cairo_matrix_t base = toCairo(settings_.baseTransform);
      base.x0 -= box.minX();
      base.y0 -= box.minY();
      cairo_set_matrix(replay, &base);
      // A fresh Painter over the same list replays the commands before this one into the backdrop,
      // including pushes still open, which its paint pops at the end.
      Painter(list_, settings_).paint(replay, index);
      cairo_destroy(replay);
    }
    raster::gaussianBlur(backdrop, sigmaFull / reduction);
    const double opacity = std::clamp(material.material.opacity, 0.0, 1.0);
    cairo_save(cairo_);
    appendPath(cairo_, path);
    cairo_clip(cairo_);
    cairo_save(cairo_);
    cairo_identity_matrix(cairo_);
    // The backdrop is placed in the current device space, offset by origin_ in case drawing is
    // inside a raster layer. The clip limits it to the path.
    cairo_set_source_surface(cairo_, backdrop, box.minX() - origin_.x, box.minY() - origin_.y);
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cairo_, opacity);
    cairo_restore(cairo_);
    const Color tint = materialTint(material.material.thickness, material.scheme);
    // The tint goes over the blurred backdrop inside the same clip, with its opacity multiplied by
    // the material's clamped opacity.
    cairo_set_source_rgba(cairo_, tint.red, tint.green, tint.blue, tint.opacity * opacity);
    cairo_paint(cairo_);
    cairo_restore(cairo_);
    cairo_surface_destroy(backdrop);
  }

  const DrawList& list_;
  const PainterSettings& settings_;
  cairo_t* cairo_ = nullptr;
  Point origin_;
  std::vector<Level> levels_;
};

}  // namespace

void appendPath(cairo_t* cairo, const Path& path) {
  // Clearing first means each command's path never joins one left from an earlier call.
  cairo_new_path(cairo);
  for (const auto& element : path.elements()) {
    switch (element.verb) {
      case Path::Verb::move:
        cairo_move_to(cairo, element.points[0].x, element.points[0].y);
        break;
      case Path::Verb::line:
        cairo_line_to(cairo, element.points[0].x, element.points[0].y);
        break;
      case Path::Verb::cubic:
        cairo_curve_to(cairo, element.points[0].x, element.points[0].y, element.points[1].x, element.points[1].y,
                       element.points[2].x, element.points[2].y);
        break;
      case Path::Verb::close:
        cairo_close_path(cairo);
        break;
    }
  }
}

double materialBlurSigma(MaterialThickness thickness) {
  switch (thickness) {
    case MaterialThickness::ultraThin: return 8;
    case MaterialThickness::thin: return 10;
    case MaterialThickness::regular: return 12;
    case MaterialThickness::thick: return 14;
  }
  // Reached only by an enum value outside the listed cases.
  return 10;
}

Color materialTint(MaterialThickness thickness, ColorScheme scheme) {
  // The tint's opacity grows with thickness. Dark schemes tint with a near-black grey, and others
  // with white.
  const double strength = thickness == MaterialThickness::ultraThin ? 0.22
                          : thickness == MaterialThickness::thin    ? 0.35
                          : thickness == MaterialThickness::regular ? 0.5
                                                                    : 0.65;
  return scheme == ColorScheme::dark ? Color{0.11, 0.11, 0.13, strength} : Color{1, 1, 1, strength};
}

void paintDrawList(cairo_t* cairo, const DrawList& list, const PainterSettings& settings) {
  // Replays the whole list. Any levels the list leaves open are popped before returning.
  Painter(list, settings).paint(cairo, list.commands.size());
}

}  // namespace purrcast::ui
