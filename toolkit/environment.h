#pragma once
// The environment views read while they are laid out: family, scheme, rendering mode, time, and
// the services that measure and draw text, symbols and pictures.
#include <memory>
#include <optional>
#include <string>

#include "toolkit/bitmap.h"
#include "toolkit/families.h"
#include "toolkit/geometry.h"
#include "toolkit/paint.h"
#include "toolkit/symbols.h"
#include "toolkit/text_engine.h"
#include "toolkit/widget_container.h"

namespace purrcast::ui {

// Seconds since 1970-01-01T00:00:00Z.
using Date = double;

struct Services {
  std::shared_ptr<const TextEngine> textEngine;
  std::shared_ptr<const SymbolRenderer> symbolRenderer;
  std::shared_ptr<const ImageCatalogue> imageCatalogue;
};

// Pango text engine and librsvg symbols when built in; otherwise the block text engine and
// no symbols. The catalogue is left empty (the caller supplies the artwork).
Services defaultServices();

struct Environment {
  WidgetFamily family = WidgetFamily::systemSmall;
  ColorScheme colorScheme = ColorScheme::light;
  RenderingMode renderingMode = RenderingMode::fullColor;
  Size widgetSize{158, 158};
  std::string locale = "en_US";
  std::string timeZone = "UTC";
  Date now = 0;
  double displayScale = 3;
  Services services;

  // Inherited styling, set by modifiers such as .font() on a container.
  Font font{};                            // body: 17 points
  std::optional<Paint> foregroundStyle;   // none: the primary text colour of the scheme
  std::optional<TextAlignment> multilineTextAlignment;
  std::optional<int> lineLimit;
  std::optional<double> minimumScaleFactor;
  std::optional<double> tracking;
  bool reading = false;  // set by .reading(): the texts inside show a reading

  // The foreground colour in effect (the primary text colour when none is set).
  Color foregroundColor() const;
  Paint foregroundPaint() const;
};

}  // namespace purrcast::ui
