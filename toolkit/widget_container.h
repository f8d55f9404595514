#pragma once
// Widget families and presentations, with their sizes in points on the reference 393 x 852 phone.
#include <optional>
#include <string_view>

#include "toolkit/geometry.h"

namespace purrcast::ui {

enum class WidgetFamily {
  systemSmall,
  systemMedium,
  systemLarge,
  accessoryCircular,
  accessoryRectangular,
  accessoryInline,
  activityBanner,         // Live Activity on the lock screen: 371 wide, 84 to 160 high
  islandExpanded,         // Dynamic Island expanded: 371 wide, 84 to 160 high
  islandCompactLeading,   // 52.33 x 36.67
  islandCompactTrailing,  // 52.33 x 36.67
  islandMinimal,          // 36.67 x 36.67
  control,                // a Control Centre control
};

struct FamilyMetrics {
  Size size;                 // for content-sized presentations: the width and the maximum height
  double minimumHeight = 0;  // content-sized presentations only
  bool contentSized = false;
  double contentMargin = 0;  // default margin on every edge (16 on home-screen widgets)
  double cornerRadius = 0;   // continuous rounded-rectangle clip of the whole widget; 0: none
  bool capsuleClip = false;  // island compact and minimal presentations
};

FamilyMetrics familyMetrics(WidgetFamily family);
bool isHomeScreen(WidgetFamily family);  // systemSmall, systemMedium, systemLarge
bool isAccessory(WidgetFamily family);   // lock-screen accessory families
bool isIsland(WidgetFamily family);
std::string_view familyName(WidgetFamily family);  // "systemSmall", ...
std::optional<WidgetFamily> parseFamily(std::string_view name);  // also accepts "small", "circular"...

}  // namespace purrcast::ui
