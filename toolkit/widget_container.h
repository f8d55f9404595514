#pragma once
// Widget families and presentations, with their sizes in points on each class of phone screen
// (the reference is the 393 x 852 phone).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/families.h"
#include "toolkit/geometry.h"

namespace purrcast::ui {

// A class of phone screens and the sizes the host gives widgets on it. Screens whose widgets are
// the same size share one class (390 x 844 draws exactly as 393 x 852).
struct ScreenClass {
  Size points;            // the screen, portrait
  Size small, medium, large;
  double circular = 72;   // accessoryCircular is square
  Size rectangular;
  Size inlineSize;
  double activityWidth = 371;  // the Live Activity banner and the expanded island
  std::vector<std::string_view> aliases;  // other screens of the class ("390x844")

  std::string name() const;  // "393x852"
};

// 393 x 852: the default everywhere.
const ScreenClass& referenceScreen();
// Every class, smallest screen first.
std::span<const ScreenClass> screenClasses();
// "393x852" (also with "×" or "X"), or an alias of a class; none when unknown.
std::optional<ScreenClass> screenNamed(std::string_view text);
// Every accepted name, classes and aliases, smallest first ("320x568, 375x667, ...").
std::string screenChoices();

struct FamilyMetrics {
  Size size;                 // for content-sized presentations: the width and the maximum height
  double minimumHeight = 0;  // content-sized presentations only
  bool contentSized = false;
  double contentMargin = 0;  // default margin on every edge (16 on home-screen widgets)
  double cornerRadius = 0;   // continuous rounded-rectangle clip of the whole widget; 0: none
  bool capsuleClip = false;  // island compact and minimal presentations
};

FamilyMetrics familyMetrics(WidgetFamily family, const ScreenClass& screen = referenceScreen());
bool isHomeScreen(WidgetFamily family);  // systemSmall, systemMedium, systemLarge
bool isIsland(WidgetFamily family);
// Any family or presentation by its name ("systemSmall", "islandMinimal"), or a short form
// ("small", "medium", "large", "circular", "rectangular", "inline", "banner", "expanded",
// "compactLeading", "compactTrailing", "minimal").
std::optional<WidgetFamily> parseFamily(std::string_view name);

}  // namespace purrcast::ui
