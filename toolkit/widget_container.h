#pragma once
// Widget families and presentations, with their sizes in points on the reference 393 x 852 phone.
#include <optional>
#include <string_view>

#include "toolkit/families.h"
#include "toolkit/geometry.h"

namespace purrcast::ui {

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
bool isIsland(WidgetFamily family);
// Any family or presentation by its name ("systemSmall", "islandMinimal"), or a short form
// ("small", "medium", "large", "circular", "rectangular", "inline", "banner", "expanded",
// "compactLeading", "compactTrailing", "minimal").
std::optional<WidgetFamily> parseFamily(std::string_view name);

}  // namespace purrcast::ui
