// Rendering a view as a widget: sizes and margins, the container background, the rendering
// modes and the output formats.
#include "toolkit/render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "toolkit/backdrop.h"
#include "toolkit/cairo_painter.h"
#include "toolkit/raster_effects.h"
#include "toolkit/utf8_repair.h"

namespace purrcast::ui {
namespace {

// Fills only the services the request left empty, so a request can replace the text engine alone
// and keep the default symbol renderer; defaultServices() is called only when something is
// missing.
Services completeServices(Services services) {
  if (!services.textEngine || !services.symbolRenderer) {
    const Services defaults = defaultServices();
    if (!services.textEngine) services.textEngine = defaults.textEngine;
    if (!services.symbolRenderer) services.symbolRenderer = defaults.symbolRenderer;
  }
  return services;
}

// Rounds to the nearest device pixel and back to points: at scale 3, 10.2 becomes round(30.6) / 3
// = 31 / 3 ≈ 10.333.
double snap(double value, double scale) { return std::round(value * scale) / scale; }

// Pixel snapping, the one final pass: every edge onto the device pixel grid.
void snapToPixels(LayoutNode& node, double scale) {
  // A frame with an infinite or NaN edge, or a non-positive scale, leaves the frame unsnapped, but
  // its children are still visited below.
  if (scale > 0 && std::isfinite(node.frame.minX()) && std::isfinite(node.frame.maxX()) &&
      std::isfinite(node.frame.minY()) && std::isfinite(node.frame.maxY())) {
    // The origin is rounded, not floored, so a frame moves by at most half a device pixel.
    const double minX = snap(node.frame.minX(), scale);
    const double minY = snap(node.frame.minY(), scale);
    // Width and height are rounded up to whole device pixels; the 1e-6 keeps a size that is whole
    // up to float error from gaining a pixel: 20 points at scale 3 stays 60 pixels, while 20.1
    // becomes ceil(60.3) / 3 ≈ 20.333.
    if (node.type == "Text") {
      // Text keeps at least its measured size: a narrower frame would truncate it when drawn.
      node.frame = {{minX, minY},
                    {std::ceil(node.frame.size.width * scale - 1e-6) / scale,
                     std::ceil(node.frame.size.height * scale - 1e-6) / scale}};
    } else {
      // Both edges are snapped on their own, rather than the size, so two frames sharing an edge
      // still share it afterwards and no gap or overlap opens between them.
      const double maxX = snap(node.frame.maxX(), scale);
      const double maxY = snap(node.frame.maxY(), scale);
      node.frame = {{minX, minY}, {maxX - minX, maxY - minY}};
    }
  }
  // Every node is visited, whatever happened to its own frame.
  for (auto& child : node.children) snapToPixels(child, scale);
}

// Capsule families clip to half the shorter side, so a 338 × 68 widget gets radius 34; otherwise a
// positive corner radius gives a rounded rectangle, and a zero radius gives no clip.
std::optional<Path> widgetClip(WidgetFamily family, Size size) {
  const FamilyMetrics metrics = familyMetrics(family);  // corners do not change with the screen
  const Rect bounds{{0, 0}, size};
  if (metrics.capsuleClip) return Path().addContinuousRoundedRect(bounds, std::min(size.width, size.height) / 2);
  if (metrics.cornerRadius > 0) return Path().addContinuousRoundedRect(bounds, metrics.cornerRadius);
  return std::nullopt;
}

// True when something must be drawn behind the widget: any mode other than full colour, any
// accessory family, and the activity banner.
bool drawsOnBackdrop(const RenderRequest& request) {
  return request.renderingMode != RenderingMode::fullColor || isAccessory(request.family) ||
         request.family == WidgetFamily::activityBanner;
}

void appendAll(DrawList& into, const DrawList& from) {
  into.commands.insert(into.commands.end(), from.commands.begin(), from.commands.end());
}

// Paints the widget on a context whose matrix maps points to device units: the content commands
// given, over the background (and backdrop) when `background` holds.
void paintWidget(cairo_t* cairo, const WidgetLayout& widget, const RenderRequest& request, PainterSettings settings,
                 const DrawList& content, bool background) {
  const auto clip = widgetClip(request.family, widget.size);
  const Rect bounds{{0, 0}, widget.size};
  const bool fullColor = request.renderingMode == RenderingMode::fullColor;
  // The backdrop goes down first, directly on the target, so both the full-colour path and the
  // tinted passes draw over it.
  if (background && drawsOnBackdrop(request)) drawLockScreenBackdrop(cairo, bounds, request.colorScheme);

  // The list is built once and used by the full-colour path and by every tinted pass: clip push,
  // background (only in full colour or for an island), content, clip pop.
  DrawList list;
  if (clip) list.commands.push_back({PushClipCommand{*clip}, bounds, false});
  if (background && (fullColor || isIsland(request.family))) appendAll(list, widget.backgroundCommands);
  appendAll(list, content);
  if (clip) list.commands.push_back({PopCommand{}, bounds, false});

  // Full colour draws the list as it is; no layers are made.
  if (fullColor) {
    paintDrawList(cairo, list, settings);
    return;
  }
  // The host removes the background: home-screen widgets become a faint glass panel.
  if (background && clip && !isIsland(request.family)) {
    appendPath(cairo, *clip);
    // The light scheme gets black at half the opacity, 0.06 accented and 0.04 otherwise; the dark
    // scheme gets white at 0.12 or 0.08.
    const double glass = request.renderingMode == RenderingMode::accented ? 0.12 : 0.08;
    if (request.colorScheme == ColorScheme::light) {
      cairo_set_source_rgba(cairo, 0, 0, 0, glass / 2);
    } else {
      cairo_set_source_rgba(cairo, 1, 1, 1, glass);
    }
    cairo_fill(cairo);
  }
  // One pass paints the commands its filter admits into a layer of their own, then recolours that
  // layer by luminance toward tint with the given floor and gain.
  struct Pass {
    AccentFilter filter;
    Color tint;
    double floor;
    double gain;
  };
  // On the dark scheme's wallpaper the content shows as light, as strongly as it is bright; on
  // the light scheme's as dark ink, as strongly as it is dark (its texts are designed dark).
  const bool light = request.colorScheme == ColorScheme::light;
  const Color ink = light ? Color::rgb(0.06, 0.06, 0.1) : Color::white();
  std::vector<Pass> passes;
  // Accented mode splits the content into two passes, non-accent commands in ink and accent
  // commands in the scheme's accent tint; the other non-full-colour modes use one pass over all
  // commands in ink.
  if (request.renderingMode == RenderingMode::accented) {
    passes.push_back({AccentFilter::defaultOnly, ink, 0.35, 0.6});
    passes.push_back({AccentFilter::accentOnly, light ? request.lightSchemeAccentTint : request.accentTint, 0.35, 1.0});
  } else {
    passes.push_back({AccentFilter::all, ink, 0.2, 1.0});
  }
  // For PNG output the device units are pixels and density is 1; for SVG and PDF it is the pixels
  // per point, so layers are rasterised at bitmap resolution rather than at one pixel per point.
  const double density = settings.rasterPixelsPerDeviceUnit;
  for (const Pass& pass : passes) {
    // Each pass gets a fresh layer covering the whole canvas, so one pass's pixels never feed the
    // next pass's tinting.
    cairo_surface_t* layer =
        raster::createLayer(static_cast<int>(std::lround(settings.canvasDeviceSize.width * density)),
                            static_cast<int>(std::lround(settings.canvasDeviceSize.height * density)), density);
    cairo_t* layerCairo = cairo_create(layer);
    // The layer's context takes the base transform, not the target's current matrix, so the list's
    // points map to the layer's device units as they do on the target.
    cairo_matrix_t base;
    cairo_matrix_init(&base, settings.baseTransform.xx, settings.baseTransform.yx, settings.baseTransform.xy,
                      settings.baseTransform.yy, settings.baseTransform.x0, settings.baseTransform.y0);
    cairo_set_matrix(layerCairo, &base);
    PainterSettings passSettings = settings;
    passSettings.filter = pass.filter;
    paintDrawList(layerCairo, list, passSettings);
    cairo_destroy(layerCairo);
    raster::tintByLuminance(layer, pass.tint, pass.floor, pass.gain, light);
    cairo_save(cairo);
    // The layer is already in device units, so it is composited under the identity matrix; save
    // and restore give the caller its matrix back.
    cairo_identity_matrix(cairo);
    cairo_set_source_surface(cairo, layer, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
    cairo_surface_destroy(layer);
  }
}

// Cairo's write callback for the SVG and PDF streams; the closure is the std::ostream given at
// surface creation, and a write error puts the surface in an error state that renderToFile reads
// after finishing.
cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return out->good() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

std::string_view modeName(RenderingMode mode) { return name(mode); }

// Texts in the tree come from outside (a stored city, an accessibility label built from it):
// they are repaired as the drawing repairs them, so the JSON can always be written.
void repairTexts(nlohmann::json& node) {
  // Walks the whole tree: strings are replaced in place, arrays and object values are descended
  // into, and numbers, booleans and null are left alone.
  if (node.is_string()) {
    node = repairedUtf8(node.get_ref<const std::string&>());
  } else if (node.is_structured()) {
    for (auto& child : node) repairTexts(child);
  }
}

}  // namespace

std::optional<OutputFormat> parseOutputFormat(std::string_view text) {
  if (text == "png") return OutputFormat::png;
  if (text == "svg") return OutputFormat::svg;
  if (text == "pdf") return OutputFormat::pdf;
  // "json" is accepted as another name for the tree; any other text, upper-case names included,
  // gives nullopt.
  if (text == "tree" || text == "json") return OutputFormat::tree;
  return std::nullopt;
}

WidgetLayout layoutWidget(const View& view, const RenderRequest& request) {
  WidgetLayout widget;
  Environment& environment = widget.environment;
  environment.family = request.family;
  environment.colorScheme = request.colorScheme;
  environment.renderingMode = request.renderingMode;
  environment.locale = request.locale;
  environment.timeZone = request.timeZone;
  environment.now = request.now;
  // A scale of zero or below falls back to 3 pixels per point, the same default renderToFile uses.
  environment.displayScale = request.scale > 0 ? request.scale : 3;
  environment.services = completeServices(request.services);

  const FamilyMetrics metrics = familyMetrics(request.family, request.screen);
  Size size = request.size.value_or(metrics.size);
  const double margin = request.contentMarginsDisabled ? 0 : metrics.contentMargin;
  // Content-sized families with no explicit size keep their width and take their height from the
  // view: an ideal height of 40 with a margin of 14 gives 68, clamped between the family's minimum
  // and full heights; std::clamp needs the minimum not above the full height.
  if (metrics.contentSized && !request.size) {
    // The family's full size is stored first so the view can read a widget size while it is
    // measured; the final size replaces it below.
    environment.widgetSize = size;
    const Size ideal = sizeThatFits(view, {size.width - 2 * margin, std::nullopt}, environment);
    size.height = std::clamp(ideal.height + 2 * margin, metrics.minimumHeight, metrics.size.height);
  }
  environment.widgetSize = size;
  widget.size = size;
  // Negative content sizes, from margins wider than half the widget, are held at zero.
  widget.contentBounds = {{margin, margin}, {std::max(0.0, size.width - 2 * margin), std::max(0.0, size.height - 2 * margin)}};
  widget.content = layout(view, environment, widget.contentBounds);
  // Snapping runs once after layout, at the display scale, so frames sit on device pixels before
  // any drawing is recorded.
  snapToPixels(widget.content.root, environment.displayScale);

  // The order is the view's own background, then the request's default, then black for islands;
  // with none of them there is no background node.
  std::optional<View> background = widget.content.containerBackground;
  if (!background && request.defaultContainerBackground) background = ColorView(*request.defaultContainerBackground);
  if (!background && isIsland(request.family)) background = ColorView(Color::black());
  // When the host hides the background nothing is laid out, so backgroundCommands stays empty and
  // its images are not reported missing.
  if (background && request.showContainerBackground) {
    LayoutResult laidOut = layout(*background, environment, {{0, 0}, size});
    snapToPixels(laidOut.root, environment.displayScale);
    widget.content.missingImages.insert(widget.content.missingImages.end(), laidOut.missingImages.begin(),
                                        laidOut.missingImages.end());
    widget.background = std::move(laidOut.root);
    // Commands are recorded once here, so each rendering of this layout reuses them without
    // walking the tree again.
    DrawRecorder recorder(widget.backgroundCommands, environment.colorScheme);
    appendDrawCommands(*widget.background, recorder);
  }
  DrawRecorder recorder(widget.contentCommands, environment.colorScheme);
  appendDrawCommands(widget.content.root, recorder);
  return widget;
}

RenderedImage renderToImage(const View& view, const RenderRequest& request) {
  return renderLaidOutWidget(layoutWidget(view, request), request);
}

RenderedImage renderLaidOutWidget(const WidgetLayout& widget, const RenderRequest& request,
                                  const PartialDrawing* partial) {
  // A partial drawing may ask for its own scale; otherwise the layout's display scale is used.
  // Sizes round to the nearest pixel with at least one: 170 points at 3 gives 510.
  const double scale = partial != nullptr && partial->scale > 0 ? partial->scale : widget.environment.displayScale;
  const int width = std::max(1, static_cast<int>(std::lround(widget.size.width * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(widget.size.height * scale)));
  RenderedImage image;
  image.scale = scale;
  image.pointSize = widget.size;
  image.missingImages = widget.content.missingImages;
  image.bitmap.width = width;
  image.bitmap.height = height;
  // The bitmap is allocated at its final size before the surface wraps it, so it must not be
  // resized while the surface lives.
  image.bitmap.pixels.resize(static_cast<std::size_t>(width) * height);
  // Cairo draws straight into the bitmap.
  cairo_surface_t* surface = raster::surfaceOver(image.bitmap);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, scale, scale);
  PainterSettings settings;
  settings.services = widget.environment.services;
  // The context is already scaled by scale, so device units here are pixels and layers need no
  // further density.
  settings.rasterPixelsPerDeviceUnit = 1;
  settings.canvasDeviceSize = {static_cast<double>(width), static_cast<double>(height)};
  settings.baseTransform = Transform::scaling(scale, scale);
  settings.draft = partial != nullptr && partial->draft;
  settings.coverageOnly = partial != nullptr && partial->coverageOnly;
  RenderRequest drawing = request;
  // Coverage-only drawings force full colour, so no glass panel or tinted pass alters the pure
  // coverage.
  if (settings.coverageOnly) drawing.renderingMode = RenderingMode::fullColor;
  // A filter records a fresh list holding only the admitted nodes; otherwise the layout's own
  // content commands are used, and the background follows the partial drawing or, without one, is
  // always drawn.
  if (partial != nullptr && partial->drawsNode) {
    DrawList content;
    DrawRecorder recorder(content, widget.environment.colorScheme);
    appendDrawCommands(widget.content.root, recorder, partial->drawsNode);
    paintWidget(cairo, widget, drawing, settings, content, partial->background);
  } else {
    paintWidget(cairo, widget, drawing, settings, widget.contentCommands, partial == nullptr || partial->background);
  }
  // The context and surface are released before returning; the pixels stay in image.bitmap.
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  return image;
}

nlohmann::json renderTree(const View& view, const RenderRequest& request) {
  const WidgetLayout widget = layoutWidget(view, request);
  nlohmann::json tree;
  tree["family"] = name(request.family);
  tree["size"] = {{"width", widget.size.width}, {"height", widget.size.height}};
  tree["scale"] = widget.environment.displayScale;
  tree["colorScheme"] = name(request.colorScheme);
  tree["renderingMode"] = modeName(request.renderingMode);
  tree["contentBounds"] = {{"x", widget.contentBounds.minX()},
                           {"y", widget.contentBounds.minY()},
                           {"width", widget.contentBounds.size.width},
                           {"height", widget.contentBounds.size.height}};
  if (widget.background) tree["background"] = toJson(*widget.background);
  tree["content"] = toJson(widget.content.root);
  tree["missingImages"] = widget.content.missingImages;
  // Runs last over the whole tree, so every string added above, names included, is repaired.
  repairTexts(tree);
  return tree;
}

RenderResult renderToFile(const View& view, const RenderRequest& request, OutputFormat format, std::ostream& out) {
  RenderResult result;
  try {
    // Used only for the pixel counts and raster density of vector output; PNG takes its scale from
    // renderToImage.
    const double scale = request.scale > 0 ? request.scale : 3;
    switch (format) {
      case OutputFormat::png: {
        const RenderedImage image = renderToImage(view, request);
        if (!writePng(image.bitmap, out)) throw std::runtime_error("PNG encoding failed");
        result.pointSize = image.pointSize;
        result.pixelWidth = image.bitmap.width;
        result.pixelHeight = image.bitmap.height;
        result.missingImages = image.missingImages;
        break;
      }
      case OutputFormat::svg:
      case OutputFormat::pdf: {
        const WidgetLayout widget = layoutWidget(view, request);
        // Vector surfaces are sized in points and the widget is drawn with an identity base
        // transform, so one user unit is one point.
        cairo_surface_t* surface =
            format == OutputFormat::svg
                ? cairo_svg_surface_create_for_stream(writeToStream, &out, widget.size.width, widget.size.height)
                : cairo_pdf_surface_create_for_stream(writeToStream, &out, widget.size.width, widget.size.height);
        cairo_t* cairo = cairo_create(surface);
        PainterSettings settings;
        settings.services = widget.environment.services;
        // Tinted layers inside the vector file are rasterised at this many pixels per point.
        settings.rasterPixelsPerDeviceUnit = scale;
        settings.canvasDeviceSize = widget.size;
        settings.baseTransform = Transform{};
        paintWidget(cairo, widget, request, settings, widget.contentCommands, true);
        cairo_destroy(cairo);
        // Finishing flushes the remaining output through writeToStream before the status is read,
        // so write errors on the last bytes are caught.
        cairo_surface_finish(surface);
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
        result.pointSize = widget.size;
        result.pixelWidth = static_cast<int>(std::lround(widget.size.width * scale));
        result.pixelHeight = static_cast<int>(std::lround(widget.size.height * scale));
        result.missingImages = widget.content.missingImages;
        break;
      }
      case OutputFormat::tree: {
        const nlohmann::json tree = renderTree(view, request);
        out << tree.dump(2) << '\n';
        // The size is read back from the JSON instead of laying the widget out a second time.
        result.pointSize = {tree["size"]["width"].get<double>(), tree["size"]["height"].get<double>()};
        result.missingImages = tree["missingImages"].get<std::vector<std::string>>();
        break;
      }
    }
    // Catches stream failures left by any format, the tree's plain output included.
    if (!out.good()) throw std::runtime_error("the output stream failed");
  } catch (const std::exception& error) {
    // Every std::exception, from encoding, Cairo or the stream, ends here, so the function returns
    // instead of throwing.
    result.ok = false;
    result.error = error.what();
  }
  return result;
}

}  // namespace purrcast::ui
