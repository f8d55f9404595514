#pragma once
// The lock-screen accessory widgets: the variants of the shared design, the views that draw the
// circular, rectangular and inline families, the rain watch and the condition icon.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "precip/rain_reading.h"
#include "store/suite.h"
#include "timeline/simple_entry.h"
#include "toolkit/text/date_format.h"
#include "toolkit/view.h"

namespace purrcast {

// The ten variants that share `LockScreenWidgetEntryViewSwitcher`, in their declared order.
enum class LockScreenWidgetType {
  standard,
  premiumCat6TempCircular,
  catw00Rectangular,
  catw01Circular,
  catweCircular,
  catWithWeatherOverlayCircular,
  noCatRectangular,
  lockCatCircular,
  lockCatRectangular,
  lockCatRectangular2,
};

std::string_view name(LockScreenWidgetType type);

// What the switcher draws for one variant in one family.
struct LockScreenViewChoice {
  enum class View { circular, rectangular, inlineLine };
  View view = View::circular;
  std::optional<std::string> catImageName;
  bool showTemperature = false;     // circular only
  bool showWeatherOverlay = false;  // circular only
  bool showCat = false;             // rectangular only
  friend bool operator==(const LockScreenViewChoice&, const LockScreenViewChoice&) = default;
};

// Variant first, family second; none for a pairing the variant does not offer (it draws nothing).
std::optional<LockScreenViewChoice> lockScreenViewChoice(LockScreenWidgetType type, ui::WidgetFamily family);

// ---- Shared texts ----
// "14°"; a missing temperature reads 0.
std::string lockScreenTemperatureText(const SimpleEntry& entry);
// The shortened place name, or "Weather" when the entry has no city.
std::string lockScreenPlaceText(const SimpleEntry& entry);
// Characters as a reader counts them (grapheme clusters).
std::size_t characterCount(std::string_view text);
// The first `count` characters followed by "…", or the whole text when it is no longer.
std::string firstCharacters(std::string_view text, std::size_t count);
// 10 points below 11 characters, 9 up to 15, 8 from 16.
double lockScreenPlaceTextSize(std::string_view placeText);
// Marks the view for the accent group, but only when the host renders in accented mode.
ui::View accentableInAccentedMode(const ui::View& view, ui::RenderingMode mode);

// ---- Views (each body reads the family, rendering mode and scheme from the environment) ----
struct LockScreenInlineEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

struct LockScreenCircularEntryView {
  SimpleEntry entry;
  std::optional<std::string> catImageName;
  bool showTemperature = false;
  bool showWeatherOverlay = false;
  ui::View body() const;
};

struct LockScreenRectangularEntryView {
  SimpleEntry entry;
  std::optional<std::string> catImageName;
  bool showCat = false;

  // Rigid: the text column keeps its ideal width, so a candidate that is too wide is rejected.
  // Not rigid: its texts may shrink to 0.6 of their size instead.
  struct RigidWidth {
    bool enabled = true;
    ui::View apply(const ui::View& content) const;
  };

  // One of the four fit-first candidates: the cat at `catSize` (none: no cat), rigid or not.
  ui::View candidate(std::optional<double> catSize, bool rigid, ui::RenderingMode mode, ui::ColorScheme scheme) const;
  ui::View body() const;
};

// The timing line of the rain watch: "from 3pm · 14°" when the start is more than 900 seconds
// away, else "now · 14°".
std::string rainWatchTimingLine(const precip::WidgetRainSignal& signal, const SimpleEntry& entry, Date now,
                                const ui::DateFormatContext& dates);
// "RAIN 40%" or "SNOW 40%".
std::string rainWatchMainLine(const precip::WidgetRainSignal& signal);
bool rainWatchIsSnow(const precip::WidgetRainSignal& signal);

struct LockScreenRainWatchView {
  SimpleEntry entry;
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  ui::View body() const;  // loads the rain signal, then draws it
  // The same drawing for a signal already loaded (none: the no-rain row).
  static ui::View content(const SimpleEntry& entry, const std::optional<precip::WidgetRainSignal>& signal);
};

struct LockScreenConditionCircularView {
  SimpleEntry entry;
  ui::View body() const;
};

struct LockScreenWidgetEntryViewSwitcher {
  SimpleEntry entry;
  LockScreenWidgetType widgetType = LockScreenWidgetType::standard;
  ui::View body() const;
};

}  // namespace purrcast
