// The rain watch (chance and start of the next rain or snow) and the condition icon.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "content/artwork_rules.h"
#include "widgets/lock/lock_screen_views.h"

namespace purrcast {

using ui::Font;
using ui::FontDesign;
using ui::FontWeight;
using ui::HierarchicalStyle;
using ui::View;

namespace {

std::string lowered(std::string text) {
  // Casting to unsigned char keeps `tolower`'s argument in range for bytes above 127; the lowering
  // works byte by byte.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Lines that may shrink to 0.7 and tighten before they truncate.
View squeezableLine(View text) { return text.lineLimit(1).minimumScaleFactor(0.7).allowsTightening(); }

// A start closer than this reads as "now".
constexpr double kImminentSeconds = 900;

}  // namespace

bool rainWatchIsSnow(const precip::WidgetRainSignal& signal) {
  // A case-insensitive substring test, so "Snow" and "heavySnow" both count as snow. Any other
  // type reads as rain.
  return lowered(signal.type).find("snow") != std::string::npos;
}

std::string rainWatchMainLine(const precip::WidgetRainSignal& signal) {
  // `chance` is a fraction: 0.4 rounds to 40, and 0.456 to 46. NaN or infinity prints 0.
  const double percent = std::isfinite(signal.chance) ? std::round(signal.chance * 100) : 0;
  // The clamp keeps the value within `long long` before the cast; 1e12 prints as 1000000000%.
  return std::string(rainWatchIsSnow(signal) ? "SNOW" : "RAIN") + " " +
         std::to_string(static_cast<long long>(std::clamp(percent, -1e9, 1e9))) + "%";
}

std::string rainWatchTimingLine(const precip::WidgetRainSignal& signal, const SimpleEntry& entry, Date now,
                                const ui::DateFormatContext& dates) {
  const std::string temperature = lockScreenTemperatureText(entry);
  // Only a start more than 900 seconds ahead gives "from 3pm". A missing start, a past one, or one
  // at most 900 seconds away (900 exactly included) reads "now".
  if (signal.start && *signal.start - now > kImminentSeconds) {
    return "from " + lowered(ui::formatWithPattern(*signal.start, "ha", dates)) + " · " + temperature;
  }
  return "now · " + temperature;
}

View LockScreenRainWatchView::content(const SimpleEntry& entry, const std::optional<precip::WidgetRainSignal>& signal) {
  // The environment supplies the rendering mode, locale, time zone and current time at render
  // time, not at construction.
  return ui::EnvironmentReader([entry, signal](const ui::Environment& environment) {
    const auto mode = environment.renderingMode;
    // With a signal, only the symbol and the main line join the accent group; the timing line
    // stays secondary.
    if (signal) {
      const ui::DateFormatContext dates{environment.locale, environment.timeZone};
      View symbol = ui::SystemImage(rainWatchIsSnow(*signal) ? "snowflake" : "cloud.rain.fill")
                        .font(Font::system(20, FontWeight::semibold));
      View mainLine = squeezableLine(ui::Text(rainWatchMainLine(*signal))
                                         .font(Font::system(15, FontWeight::regular, FontDesign::monospaced))
                                         .foregroundStyle(HierarchicalStyle::primary));
      View timingLine = squeezableLine(ui::Text(rainWatchTimingLine(*signal, entry, environment.now, dates))
                                           .font(Font::system(9))
                                           .foregroundStyle(HierarchicalStyle::secondary));
      return ui::HStack({accentableInAccentedMode(symbol, mode),
                         ui::VStack({accentableInAccentedMode(mainLine, mode), timingLine},
                                    ui::HorizontalAlignment::leading, 1)});
    }
    // With no signal, the row shows the condition artwork, the temperature and "No rain due".
    View artwork = ui::Image(conditionArtwork(entry.symbolName, entry.isDaylight, environment.colorScheme))
                       .resizable()
                       .interpolationNone()
                       .frame(26, 26);
    View temperature = ui::Text(lockScreenTemperatureText(entry))
                           .font(Font::system(16, FontWeight::regular, FontDesign::monospaced))
                           .foregroundStyle(HierarchicalStyle::primary);
    View caption = squeezableLine(ui::Text("No rain due").font(Font::system(9)).foregroundStyle(HierarchicalStyle::secondary));
    return ui::HStack({accentableInAccentedMode(artwork, mode),
                       ui::VStack({accentableInAccentedMode(temperature, mode), caption},
                                  ui::HorizontalAlignment::leading, 1)});
  });
}

View LockScreenRainWatchView::body() const {
  // The signal is loaded from the app group on every call of `body`. When the load yields none,
  // `content` draws the no-rain row.
  return content(entry, precip::WidgetRainSignal::load(appGroupID));
}

View LockScreenConditionCircularView::body() const {
  // The entry is copied into the closure so the drawing does not depend on this view living on.
  return ui::EnvironmentReader([entry = entry](const ui::Environment& environment) {
    return accentableInAccentedMode(
        ui::Image(conditionArtwork(entry.symbolName, entry.isDaylight, environment.colorScheme))
            .resizable()
            .interpolationNone()
            .padding(5),
        environment.renderingMode);
  });
}

}  // namespace purrcast
