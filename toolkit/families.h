#pragma once
// The host's presentation vocabulary: widget families, colour schemes and rendering modes.
// Shared by the host contract (timelines ask for a family) and the toolkit (views render in one).
#include <array>
#include <optional>
#include <string_view>

namespace purrcast::ui {

enum class WidgetFamily {
  systemSmall,
  systemMedium,
  systemLarge,
  accessoryCircular,
  accessoryRectangular,
  accessoryInline,
  // Presentations that are not placed widgets (sizes in toolkit/widget_container.h).
  activityBanner,         // Live Activity on the lock screen
  islandExpanded,         // Dynamic Island, expanded
  islandCompactLeading,
  islandCompactTrailing,
  islandMinimal,
  control,                // a Control Centre control
};

inline constexpr std::array<WidgetFamily, 6> kAllWidgetFamilies = {
    WidgetFamily::systemSmall,       WidgetFamily::systemMedium,         WidgetFamily::systemLarge,
    WidgetFamily::accessoryCircular, WidgetFamily::accessoryRectangular, WidgetFamily::accessoryInline,
};

enum class ColorScheme { light, dark };
enum class RenderingMode { fullColor, accented, vibrant };

constexpr std::string_view name(WidgetFamily family) {
  switch (family) {
    case WidgetFamily::systemSmall: return "systemSmall";
    case WidgetFamily::systemMedium: return "systemMedium";
    case WidgetFamily::systemLarge: return "systemLarge";
    case WidgetFamily::accessoryCircular: return "accessoryCircular";
    case WidgetFamily::accessoryRectangular: return "accessoryRectangular";
    case WidgetFamily::accessoryInline: return "accessoryInline";
    case WidgetFamily::activityBanner: return "activityBanner";
    case WidgetFamily::islandExpanded: return "islandExpanded";
    case WidgetFamily::islandCompactLeading: return "islandCompactLeading";
    case WidgetFamily::islandCompactTrailing: return "islandCompactTrailing";
    case WidgetFamily::islandMinimal: return "islandMinimal";
    case WidgetFamily::control: return "control";
  }
  return "systemSmall";
}

constexpr std::string_view name(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

constexpr std::string_view name(RenderingMode mode) {
  switch (mode) {
    case RenderingMode::fullColor: return "fullColor";
    case RenderingMode::accented: return "accented";
    case RenderingMode::vibrant: return "vibrant";
  }
  return "fullColor";
}

constexpr std::optional<WidgetFamily> widgetFamilyNamed(std::string_view text) {
  for (WidgetFamily family : kAllWidgetFamilies) {
    if (name(family) == text) return family;
  }
  return std::nullopt;
}

constexpr bool isAccessory(WidgetFamily family) {
  return family == WidgetFamily::accessoryCircular || family == WidgetFamily::accessoryRectangular ||
         family == WidgetFamily::accessoryInline;
}

}  // namespace purrcast::ui
