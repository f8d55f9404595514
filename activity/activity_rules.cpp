// The texts and choices of the rain activity: colours, glyph, header line and labels.
#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "activity/live_activity.h"
#include "content/city_name.h"

namespace purrcast {

// Snow, sleet and wintry mix share one fixed pair whatever the scheme; hail, and every other label
// including rain, takes a system colour resolved for the scheme as primary with a fixed secondary.
ActivityColors activityColors(std::string_view typeLabel, ui::ColorScheme scheme) {
  if (typeLabel == "Snow" || typeLabel == "Sleet" || typeLabel == "Wintry mix") {
    return {ui::Color::rgb(0.95, 0.95, 0.95), ui::Color::rgb(0.55, 0.78, 1.0)};
  }
  if (typeLabel == "Hail") return {ui::SystemColor::purple.resolve(scheme), ui::Color::rgb(0.55, 0.45, 1.0)};
  return {ui::SystemColor::cyan.resolve(scheme), ui::Color::rgb(0.2, 0.55, 1.0)};
}

// Labels other than the four named ones count as rain, split by peak band: below 2 gives
// "light-rain", 2 or more "rain"; "Hail" in the dark scheme gives "sleet-white".
std::string precipGlyphAssetName(std::string_view typeLabel, std::int64_t peakBand, ui::ColorScheme scheme) {
  std::string base;
  if (typeLabel == "Snow") base = "snow";
  else if (typeLabel == "Sleet" || typeLabel == "Wintry mix" || typeLabel == "Hail") base = "sleet";
  else base = peakBand < 2 ? "light-rain" : "rain";
  if (scheme == ui::ColorScheme::dark) base += "-white";
  return base;
}

// Trace: bands {0, 0, 1, 2, 0} skip to start 2, run to end 4, and give 2; an empty or all-dry
// vector gives none, and so does {0, 1, 1}.
std::optional<int> firstWetRunLength(const std::vector<std::int64_t>& minuteBands) {
  std::size_t start = 0;
  while (start < minuteBands.size() && minuteBands[start] < 1) ++start;
  if (start == minuteBands.size()) return std::nullopt;
  std::size_t end = start;
  while (end < minuteBands.size() && minuteBands[end] >= 1) ++end;
  if (end == minuteBands.size()) return std::nullopt;  // still wet at the end: no known length
  return static_cast<int>(end - start);
}

std::string unicodeUpperCased(std::string_view text) {
  // ICU takes an int32 length; the UTF-8 text is converted, upper-cased with the root locale so no
  // language's special rules apply, and converted back to UTF-8.
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toUpper(icu::Locale::getRoot());
  std::string result;
  unicode.toUTF8String(result);
  return result;
}

double legibleScale(double size, double designScale) {
  // The design factor is raised to at least kSmallestActivityText / size and kept within 0 to 1:
  // for size 8 and design 0.7, 7 / 8 = 0.875 wins. A size of 0 or less returns the design factor
  // unchanged and avoids the division.
  return size > 0 ? std::clamp(std::max(designScale, kSmallestActivityText / size), 0.0, 1.0) : designScale;
}

std::string activityHeaderPlace(const WeatherWidgetAttributes& attributes) {
  return unicodeUpperCased(displayCityName(attributes.cityName));
}

std::string activityHeaderReadings(const WeatherWidgetAttributes::ContentState& state) {
  constexpr std::string_view kSeparator = " · ";
  // The readings start with the separator so they can follow the place directly, as
  // activityHeaderLine and the split header both need.
  std::string line(kSeparator);
  line += std::to_string(state.temperatureCelsius) + "°";
  if (!state.isPrecipitating) {
    // The wet minutes appear only while dry, when the first run has a known length of at least 2;
    // the "dry" demo gives " · 14° · 5 MIN OF RAIN", while a run of 1 or one reaching the end adds
    // nothing.
    if (const auto run = firstWetRunLength(state.minuteBands); run && *run >= 2) {
      line += kSeparator;
      line += std::to_string(*run) + " MIN OF " + unicodeUpperCased(state.typeLabel);
    }
  }
  return line;
}

std::string activityHeaderLine(const WeatherWidgetAttributes& attributes,
                               const WeatherWidgetAttributes::ContentState& state) {
  return activityHeaderPlace(attributes) + activityHeaderReadings(state);
}

std::string activityAccessibilityLabel(const WeatherWidgetAttributes& attributes,
                                       const WeatherWidgetAttributes::ContentState& state) {
  return state.headline + " in " + attributes.cityName + ". Currently " + std::to_string(state.temperatureCelsius) +
         " degrees, " + state.conditionText + ".";
}

std::string arrivalLabel(const WeatherWidgetAttributes::ContentState& state) {
  return state.isPrecipitating ? "DRY" : unicodeUpperCased(state.typeLabel);
}

std::string untilCaption(const WeatherWidgetAttributes::ContentState& state) {
  return state.isPrecipitating ? "UNTIL DRY" : "UNTIL " + unicodeUpperCased(state.typeLabel);
}

std::string_view name(ActivityPresentation presentation) {
  switch (presentation) {
    case ActivityPresentation::lockScreen: return "lock";
    case ActivityPresentation::expanded: return "expanded";
    case ActivityPresentation::compact: return "compact";
    case ActivityPresentation::compactLeading: return "compactLeading";
    case ActivityPresentation::compactTrailing: return "compactTrailing";
    case ActivityPresentation::minimal: return "minimal";
  }
  // Reached only for a value outside the enumerators, which then reads as the lock screen.
  return "lock";
}

std::optional<ActivityPresentation> parseActivityPresentation(std::string_view text) {
  for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                            ActivityPresentation::compact, ActivityPresentation::compactLeading,
                            ActivityPresentation::compactTrailing, ActivityPresentation::minimal}) {
    if (name(presentation) == text) return presentation;
  }
  // Besides the short names that `name` gives, "lockScreen" and "banner" also mean the lock
  // screen; any other text is none.
  if (text == "lockScreen" || text == "banner") return ActivityPresentation::lockScreen;
  return std::nullopt;
}

ActivityCanvas activityCanvas(ActivityPresentation presentation) {
  switch (presentation) {
    case ActivityPresentation::lockScreen: return {ui::WidgetFamily::activityBanner, std::nullopt};
    case ActivityPresentation::expanded: return {ui::WidgetFamily::islandExpanded, std::nullopt};
    // Both compact regions with the camera housing between them (126 points on the reference phone).
    case ActivityPresentation::compact: return {ui::WidgetFamily::islandCompactLeading, ui::Size{230.66, 36.67}};
    case ActivityPresentation::compactLeading: return {ui::WidgetFamily::islandCompactLeading, std::nullopt};
    case ActivityPresentation::compactTrailing: return {ui::WidgetFamily::islandCompactTrailing, std::nullopt};
    case ActivityPresentation::minimal: return {ui::WidgetFamily::islandMinimal, std::nullopt};
  }
  // Reached only for a value outside the enumerators: the default banner family with no fixed
  // size.
  return {};
}

}  // namespace purrcast
