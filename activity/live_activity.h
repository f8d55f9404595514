#pragma once
// `WeatherWidgetLiveActivity`: how the rain activity looks on the lock screen and in the Dynamic
// Island. Every view reads only the attributes and the content state; the countdowns and the
// progress bar stand as they are at the environment's `now`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "activity/weather_widget_attributes.h"
#include "toolkit/view.h"

namespace purrcast {

// The address the island opens when tapped.
inline constexpr std::string_view kActivityWidgetURL = "purrcast://home";

// The two colours every part of the activity takes from the kind of precipitation.
struct ActivityColors {
  ui::Color primary;
  ui::Color secondary;
};
ActivityColors activityColors(std::string_view typeLabel, ui::ColorScheme scheme);

// ---- Texts and rules ----
// "snow", "sleet" or "light-rain" / "rain", with "-white" in the dark scheme.
std::string precipGlyphAssetName(std::string_view typeLabel, std::int64_t peakBand, ui::ColorScheme scheme);
// Length of the first run of wet minutes; none when there is none or it reaches the end.
std::optional<int> firstWetRunLength(const std::vector<std::int64_t>& minuteBands);
// "DUBLIN · 14° · 3 MIN OF RAIN": the place, then the readings (" · 14° · 3 MIN OF RAIN"), drawn
// apart so the place can give way to them.
std::string activityHeaderPlace(const WeatherWidgetAttributes& attributes);
std::string activityHeaderReadings(const WeatherWidgetAttributes::ContentState& state);
std::string activityHeaderLine(const WeatherWidgetAttributes& attributes, const WeatherWidgetAttributes::ContentState& state);
// "Rain in 12 min in Dublin. Currently 14 degrees, Cloudy."
std::string activityAccessibilityLabel(const WeatherWidgetAttributes& attributes,
                                       const WeatherWidgetAttributes::ContentState& state);
// "DRY" while it falls, else the kind upper-cased.
std::string arrivalLabel(const WeatherWidgetAttributes::ContentState& state);
// "UNTIL DRY" while it falls, else "UNTIL " and the kind upper-cased.
std::string untilCaption(const WeatherWidgetAttributes::ContentState& state);
// The smallest text the activity draws, in points: a text the design lets shrink further stops
// here, and a place name gives way by being cut instead.
inline constexpr double kSmallestActivityText = 7;
// The design's shrink factor for a text of `size` points, raised so it stops at the smallest size.
double legibleScale(double size, double designScale);
// Upper case by Unicode rules ("Zürich" -> "ZÜRICH").
std::string unicodeUpperCased(std::string_view text);

// ---- Supporting views ----
struct PrecipGlyph {
  std::string typeLabel;
  std::int64_t peakBand = 0;
  double size = 34;
  ui::View body() const;  // reads the colour scheme
};

struct EventCountdown {
  Date eventDate = 0;
  ui::Font font;
  ui::Color tint;
  ui::View body() const;  // "m:ss" to the event, or "now" once it has passed
};

struct ArrivalProgressBar {
  Date windowStart = 0;
  Date eventDate = 0;
  ui::Color tint;
  ui::Color secondary;
  double height = 8;
  ui::View body() const;  // nothing when the event is not after the window start
};

struct ArrivalTimeline {
  Date windowStart = 0;
  Date eventDate = 0;
  ui::Color tint;
  ui::Color secondary;
  std::string arrivalLabel;
  double barHeight = 8;
  ui::View body() const;
};

// ---- The activity ----
struct ActivityViewContext {
  WeatherWidgetAttributes attributes;
  WeatherWidgetAttributes::ContentState state;
};

struct RainActivityLockScreenView {
  ActivityViewContext context;
  ui::View body() const;  // the banner's content, with the banner background as container background
};

// The island's regions. Island views always draw in the dark scheme, as the island does.
struct DynamicIslandDescription {
  ui::View expandedLeading;
  ui::View expandedTrailing;
  ui::View expandedBottom;
  ui::View compactLeading;
  ui::View compactTrailing;
  ui::View minimal;
  ui::Color keylineTint;
  std::string widgetURL;
};

struct WeatherWidgetLiveActivity {
  static constexpr std::string_view kind = "WeatherWidgetLiveActivity";
  static ui::View lockScreen(const ActivityViewContext& context);
  static DynamicIslandDescription dynamicIsland(const ActivityViewContext& context);
};

// ---- Presentations as the host shows them ----
enum class ActivityPresentation { lockScreen, expanded, compact, compactLeading, compactTrailing, minimal };

std::string_view name(ActivityPresentation presentation);
// "lock", "expanded", "compact", "compactLeading", "compactTrailing", "minimal" (and full names).
std::optional<ActivityPresentation> parseActivityPresentation(std::string_view text);

// The family and size a presentation renders at ("compact" is both regions around the camera).
struct ActivityCanvas {
  ui::WidgetFamily family = ui::WidgetFamily::activityBanner;
  std::optional<ui::Size> size;
};
ActivityCanvas activityCanvas(ActivityPresentation presentation);

// One presentation composed as the host shows it: the banner, the expanded island with its
// leading, trailing and bottom regions, the compact pair, one compact region, or the minimal.
ui::View activityPresentationView(const WeatherWidgetAttributes& attributes,
                                  const WeatherWidgetAttributes::ContentState& state, ActivityPresentation presentation);

// What the island's configuration says besides its views: keyline tint and tap URL.
nlohmann::json activityConfigurationJson(const WeatherWidgetAttributes& attributes,
                                         const WeatherWidgetAttributes::ContentState& state);

}  // namespace purrcast
