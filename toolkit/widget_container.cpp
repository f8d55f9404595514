/*
 * Describes the phone screen classes a widget can be rendered for and the size metrics each widget
 * family takes on a given screen. The screen table is a single function-local static. Lookups by
 * name, the list of choices and the reference screen all read it, so callers get references or
 * copies of the same entries. familyMetrics turns a family and a screen into the frame and the
 * values a render needs. parseFamily accepts either the full family name or a short form.
 */
#include "toolkit/widget_container.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace purrcast::ui {

namespace {

// Home-screen sizes are the host's published ones; the lock-screen accessories grow a few points
// on the larger screens (72 on the reference, 76 at 414 and 430 wide); the banner and the
// expanded island span the screen less 11 points each side. The island's compact and minimal
// regions sit around a camera housing of one size, so they do not change.
const std::vector<ScreenClass>& table() {
  // Initialised once, on first use, and shared by every function below. Entry order matters,
  // because referenceScreen picks the entry by index.
  static const std::vector<ScreenClass> classes = {
      {{320, 568}, {141, 141}, {292, 141}, {292, 311}, 64, {130, 64}, {190, 26}, 298, {}},
      {{375, 667}, {148, 148}, {321, 148}, {321, 324}, 68, {153, 68}, {223, 26}, 353, {}},
      {{375, 812}, {155, 155}, {329, 155}, {329, 345}, 68, {153, 68}, {223, 26}, 353, {}},
      {{393, 852}, {158, 158}, {338, 158}, {338, 354}, 72, {160, 72}, {234, 26}, 371, {"390x844"}},
      {{414, 896}, {169, 169}, {360, 169}, {360, 379}, 76, {169, 76}, {246, 26}, 392, {}},
      {{430, 932}, {170, 170}, {364, 170}, {364, 382}, 76, {172, 76}, {257, 26}, 408, {"428x926"}},
  };
  return classes;
}

std::string pointsName(Size points) {
  // Each dimension is truncated to an int, so a fractional size such as 52.33 would print as 52.
  return std::to_string(static_cast<int>(points.width)) + "x" + std::to_string(static_cast<int>(points.height));
}

// "393×852" and "393X852" read as "393x852".
std::string normalisedScreenName(std::string_view text) {
  std::string name(text);
  for (const std::string_view times : {"\xC3\x97", "X"}) {
    // Every occurrence is replaced, including an uppercase X anywhere in the text. The search
    // restarts from the start after each replacement, which is safe because the replacement "x" is
    // never searched for.
    for (std::size_t at = name.find(times); at != std::string::npos; at = name.find(times)) name.replace(at, times.size(), "x");
  }
  return name;
}

}  // namespace

std::string ScreenClass::name() const { return pointsName(points); }

// Indexes the fourth table entry, the one carrying the "390x844" alias. Reordering the table
// changes which screen is the reference.
const ScreenClass& referenceScreen() { return table()[3]; }

std::span<const ScreenClass> screenClasses() { return table(); }

std::optional<ScreenClass> screenNamed(std::string_view text) {
  const std::string name = normalisedScreenName(text);
  for (const ScreenClass& screen : table()) {
    // Matches are exact and case-sensitive after normalising, so "393x852" and "390x844" both find
    // the same entry. The first match in table order wins.
    if (screen.name() == name) return screen;
    for (std::string_view alias : screen.aliases) {
      if (alias == name) return screen;
    }
  }
  return std::nullopt;
}

std::string screenChoices() {
  std::vector<std::string> names;
  for (const ScreenClass& screen : table()) {
    for (std::string_view alias : screen.aliases) names.emplace_back(alias);
    names.push_back(screen.name());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    // std::stoi reads only the leading digits, so names sort by width first; for example, 390x844
    // sorts before 393x852. Names of equal width, such as 375x667 and 375x812, fall back to plain
    // string order. Every name here begins with digits, so stoi never fails.
    return std::stoi(a) != std::stoi(b) ? std::stoi(a) < std::stoi(b) : a < b;
  });
  std::string text;
  // Joins the names with ", " and no separator before the first; an empty table would yield an
  // empty string.
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

FamilyMetrics familyMetrics(WidgetFamily family, const ScreenClass& screen) {
  // Home-screen corner radius and margins are common estimates for the reference phone.
  constexpr double kHomeCorner = 22;
  constexpr double kHomeMargin = 16;
  switch (family) {
    case WidgetFamily::systemSmall: return {screen.small, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::systemMedium: return {screen.medium, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::systemLarge: return {screen.large, 0, false, kHomeMargin, kHomeCorner, false};
    case WidgetFamily::accessoryCircular: return {{screen.circular, screen.circular}, 0, false, 0, 0, false};
    case WidgetFamily::accessoryRectangular: return {screen.rectangular, 0, false, 0, 0, false};
    case WidgetFamily::accessoryInline: return {screen.inlineSize, 0, false, 0, 0, false};
    // The banner and the expanded island share the same frame and the same second value. They
    // differ only in the corner radius after the zero margin.
    case WidgetFamily::activityBanner: return {{screen.activityWidth, 160}, 84, true, 0, 24, false};
    case WidgetFamily::islandExpanded: return {{screen.activityWidth, 160}, 84, true, 0, 44, false};
    case WidgetFamily::islandCompactLeading: return {{52.33, 36.67}, 0, false, 0, 0, false};
    case WidgetFamily::islandCompactTrailing: return {{52.33, 36.67}, 0, false, 0, 0, false};
    case WidgetFamily::islandMinimal: return {{36.67, 36.67}, 0, false, 0, 0, true};
    case WidgetFamily::control: return {{156, 72}, 0, false, 0, 0, true};
  }
  // Reached only when `family` matches none of the cases above; it falls back to the small
  // home-screen metrics.
  return {screen.small, 0, false, kHomeMargin, kHomeCorner, false};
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
    // Full names are tried first, using the same name() that other code prints for a family.
    if (name(family) == text) return family;
  }
  // There are eleven short forms for twelve families: control has none, so only its full name
  // parses. Matching is exact, so "Small" or " small" returns nullopt.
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
