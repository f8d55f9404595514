#pragma once
// Rendering a view as a widget: container, margins, background, rendering mode, scale; to pixels,
// PNG, SVG, PDF or the laid-out tree as JSON.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "toolkit/bitmap.h"
#include "toolkit/draw_list.h"
#include "toolkit/environment.h"
#include "toolkit/layout.h"
#include "toolkit/view.h"
#include "toolkit/widget_container.h"

namespace purrcast::ui {

enum class OutputFormat { png, svg, pdf, tree };
std::optional<OutputFormat> parseOutputFormat(std::string_view name);  // "png", "svg", "pdf", "tree"

struct RenderRequest {
  WidgetFamily family = WidgetFamily::systemSmall;
  ScreenClass screen = referenceScreen();  // sizes the family
  std::optional<Size> size;  // overrides the family's size (points)
  ColorScheme colorScheme = ColorScheme::light;
  RenderingMode renderingMode = RenderingMode::fullColor;
  double scale = 3;  // pixels per point
  bool contentMarginsDisabled = false;
  bool showContainerBackground = true;         // false: the host removed the background
  std::optional<Paint> defaultContainerBackground;  // when the view declares none
  Date now = 0;
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  Services services;  // empty members are filled from defaultServices()
  // Accented mode's accent group: a light blue on the dark scheme's wallpaper, a deep one on the
  // light scheme's.
  Color accentTint = Color::rgb(0.62, 0.82, 1.0);
  Color lightSchemeAccentTint = Color::rgb(0.05, 0.30, 0.72);
};

// Everything between the view and the pixels, exposed for tests and tools.
struct WidgetLayout {
  Environment environment;
  Size size;  // points (content-sized presentations resolved)
  Rect contentBounds;  // inside the margins
  LayoutResult content;
  std::optional<LayoutNode> background;
  DrawList backgroundCommands;
  DrawList contentCommands;
};
WidgetLayout layoutWidget(const View& view, const RenderRequest& request);

struct RenderedImage {
  Bitmap bitmap;  // premultiplied ARGB32
  double scale = 3;
  Size pointSize;
  std::vector<std::string> missingImages;  // asset names the view asked for and the catalogue lacks
};
RenderedImage renderToImage(const View& view, const RenderRequest& request);

// A drawing of part of a laid-out widget, for tools that look at what lies under a view (the
// layout audit's contrast check).
struct PartialDrawing {
  DrawFilter drawsNode;     // the content nodes that draw their own content; empty: all of them
  bool background = true;   // the container background and the lock-screen backdrop
  double scale = 0;         // pixels per point; 0: the scale the widget was laid out at
  bool draft = false;       // pictures scaled bilinearly (cheaper; for drawings sampled, not shown)
  bool coverageOnly = false;  // shapes, texts and symbols in opaque white, the rendering mode ignored
};
// Draws a widget laid out by layoutWidget with the same request; the whole of it, or a part.
RenderedImage renderLaidOutWidget(const WidgetLayout& widget, const RenderRequest& request,
                                  const PartialDrawing* partial = nullptr);

// PNG bytes of a bitmap (straight alpha, compressed by the encoder's own deflate: see png_deflate.h).
std::string encodePng(const Bitmap& bitmap);
// The same bytes written to a stream as they are made, without a copy of the whole file.
bool writePng(const Bitmap& bitmap, std::ostream& out);

nlohmann::json renderTree(const View& view, const RenderRequest& request);

struct RenderResult {
  bool ok = true;
  std::string error;
  Size pointSize;
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<std::string> missingImages;
};
// Writes the widget in the format to the stream. Never throws; failures are reported in the result.
RenderResult renderToFile(const View& view, const RenderRequest& request, OutputFormat format, std::ostream& out);

}  // namespace purrcast::ui
