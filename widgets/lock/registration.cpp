/*
 * Registers the views of the lock-screen widget kinds. Each kind string maps to a closure that
 * unwraps the timeline entry, builds the view and puts it on a clear container background. Ten
 * kinds go through `LockScreenWidgetEntryViewSwitcher` with their variant; the rain watch and the
 * condition icon use their own views.
 */
#include <any>
#include <array>
#include <utility>

#include "timeline/widget_catalogue.h"
#include "widgets/lock/lock_screen_views.h"

namespace purrcast {
namespace {

// Lock-screen widgets paint a clear container background: the wallpaper shows through.
ui::View onClearBackground(const ui::View& view) { return view.containerBackground(ui::Color::clear()); }

// `std::any_cast` to a reference throws `std::bad_any_cast` if the entry holds anything other than
// a `SimpleEntry`.
const SimpleEntry& simpleEntry(const AnyEntry& entry) { return std::any_cast<const SimpleEntry&>(entry.value); }

}  // namespace

// Adds the views of the twelve lock-screen widgets; their provider is the main Provider.
void registerLockWidgets(WidgetRegistry& registry) {
  // The table order differs from the enum order. "LockScreenWeatherWidget" is the kind for
  // `standard`.
  static constexpr std::array<std::pair<const char*, LockScreenWidgetType>, 10> kVariants = {{
      {"NoCatRectangularWidget", LockScreenWidgetType::noCatRectangular},
      {"PremiumCat6TempCircularWidget", LockScreenWidgetType::premiumCat6TempCircular},
      {"Catw00RectangularWidget", LockScreenWidgetType::catw00Rectangular},
      {"Catw01CircularWidget", LockScreenWidgetType::catw01Circular},
      {"CatweCircularWidget", LockScreenWidgetType::catweCircular},
      {"CatWithWeatherOverlayCircularWidget", LockScreenWidgetType::catWithWeatherOverlayCircular},
      {"LockCatCircularWidget", LockScreenWidgetType::lockCatCircular},
      {"LockCatRectangularWidget", LockScreenWidgetType::lockCatRectangular},
      {"LockCatRectangularWidget2", LockScreenWidgetType::lockCatRectangular2},
      {"LockScreenWeatherWidget", LockScreenWidgetType::standard},
  }};
  for (const auto& [kind, type] : kVariants) {
    // Each closure holds its own copy of the variant, so every kind keeps the one it was paired
    // with.
    registry.addView(kind, [type = type](const AnyEntry& entry) {
      return onClearBackground(LockScreenWidgetEntryViewSwitcher{simpleEntry(entry), type}.body());
    });
  }
  registry.addView("RainWatchRectangularWidget", [](const AnyEntry& entry) {
    return onClearBackground(LockScreenRainWatchView{simpleEntry(entry)}.body());
  });
  registry.addView("ConditionIconCircularWidget", [](const AnyEntry& entry) {
    return onClearBackground(LockScreenConditionCircularView{simpleEntry(entry)}.body());
  });
}

}  // namespace purrcast
