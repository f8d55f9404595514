#pragma once
// The live preview's render parameters, checked against allow-lists: a request names a catalogue
// kind, one of its families (or one of its fixed presentations), a scheme, a mode, a moment near
// the preview's anchor time and optionally a theme to preview instead of the stored one.
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "timeline/widget_catalogue.h"
#include "toolkit/families.h"

namespace purrcast::host {

// The "widget_theme" values a preview may apply without touching the store.
inline constexpr std::array<std::string_view, 7> kPreviewThemes = {"default", "pink",        "neonGreen",  "kawaii",
                                                                   "kawaiiRetro", "retro", "transparent"};
// How far from the anchor time the preview's clock may be moved, either way.
inline constexpr double kPreviewTimeRangeSeconds = 7 * 24 * 3600;

struct PreviewRenderParameters {
  const WidgetConfiguration* configuration = nullptr;
  std::optional<ui::WidgetFamily> family;    // a family the widget offers, drawn from its timeline
  std::optional<std::size_t> presentation;   // or one of its fixed presentations
  ui::ColorScheme scheme = ui::ColorScheme::light;
  ui::RenderingMode mode = ui::RenderingMode::fullColor;
  Date now = 0;
  std::optional<std::string> theme;  // none: the stored theme

  // The same parameters always give the same text, whatever order the query had.
  std::string canonicalKey() const;
};

struct PreviewParameterCheck {
  std::optional<PreviewRenderParameters> parameters;
  std::string error;  // why not, for a 400 answer
};

// Every parameter name and value must be known: kind, family | presentation, scheme, mode, now
// (whole seconds since 1970), theme ("store" or absent: the stored one) and v (a cache-busting
// counter, digits). Defaults: light, fullColor, the anchor time.
PreviewParameterCheck checkRenderParameters(const std::map<std::string, std::string>& query, Date anchor);

// Whole seconds since 1970 within kPreviewTimeRangeSeconds of the anchor; none otherwise.
std::optional<Date> checkPreviewTime(std::string_view text, Date anchor);

}  // namespace purrcast::host
