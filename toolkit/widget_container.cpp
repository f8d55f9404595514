#include "toolkit/widget_container.h"

#include <array>
#include <utility>

namespace purrcast::ui {

FamilyMetrics familyMetrics(WidgetFamily family) {
  // Home-screen corner radius and margins are common estimates for the reference phone.
  constexpr double kHomeCorner = 22;
  constexpr double kHomeMargin = 16;
  switch (family) {
    case WidgetFamily::systemSmall: return {{158, 158}, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::systemMedium: return {{338, 158}, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::systemLarge: return {{338, 354}, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::accessoryCircular: return {{72, 72}, 0, false, 0, 0, false};
    case WidgetFamily::accessoryRectangular: return {{160, 72}, 0, false, 0, 0, false};
    case WidgetFamily::accessoryInline: return {{234, 26}, 0, false, 0, 0, false};
    case WidgetFamily::activityBanner: return {{371, 160}, 84, true, 0, 24, false};
    case WidgetFamily::islandExpanded: return {{371, 160}, 84, true, 0, 44, false};
    case WidgetFamily::islandCompactLeading: return {{52.33, 36.67}, 0, false, 0, 0, false};
    case WidgetFamily::islandCompactTrailing: return {{52.33, 36.67}, 0, false, 0, 0, false};
    case WidgetFamily::islandMinimal: return {{36.67, 36.67}, 0, false, 0, 0, true};
    case WidgetFamily::control: return {{156, 72}, 0, false, 0, 0, true};
  }
  return {{158, 158}, 0, false, kHomeMargin, kHomeCorner, false};
}

bool isHomeScreen(WidgetFamily family) {
  return family == WidgetFamily::systemSmall || family == WidgetFamily::systemMedium ||
         family == WidgetFamily::systemLarge;
}

bool isIsland(WidgetFamily family) {
  return family == WidgetFamily::islandExpanded || family == WidgetFamily::islandCompactLeading ||
         family == WidgetFamily::islandCompactTrailing || family == WidgetFamily::islandMinimal;
}

std::optional<WidgetFamily> parseFamily(std::string_view text) {
  static constexpr std::array<WidgetFamily, 12> kAll = {
      WidgetFamily::systemSmall,          WidgetFamily::systemMedium,          WidgetFamily::systemLarge,
      WidgetFamily::accessoryCircular,    WidgetFamily::accessoryRectangular,  WidgetFamily::accessoryInline,
      WidgetFamily::activityBanner,       WidgetFamily::islandExpanded,        WidgetFamily::islandCompactLeading,
      WidgetFamily::islandCompactTrailing, WidgetFamily::islandMinimal,        WidgetFamily::control};
  for (WidgetFamily family : kAll) {
    if (name(family) == text) return family;
  }
  static constexpr std::array<std::pair<std::string_view, WidgetFamily>, 11> kShort = {{
      {"small", WidgetFamily::systemSmall},
      {"medium", WidgetFamily::systemMedium},
      {"large", WidgetFamily::systemLarge},
      {"circular", WidgetFamily::accessoryCircular},
      {"rectangular", WidgetFamily::accessoryRectangular},
      {"inline", WidgetFamily::accessoryInline},
      {"banner", WidgetFamily::activityBanner},
      {"expanded", WidgetFamily::islandExpanded},
      {"compactLeading", WidgetFamily::islandCompactLeading},
      {"compactTrailing", WidgetFamily::islandCompactTrailing},
      {"minimal", WidgetFamily::islandMinimal},
  }};
  for (const auto& [shortName, family] : kShort) {
    if (shortName == text) return family;
  }
  return std::nullopt;
}

}  // namespace purrcast::ui
