/*
 * Registers the humidity and cloud-cover widget kinds, each with its own QuadrantDetailProvider
 * and a view, and the sun-times kind with a SolarProvider. Each view closure recovers the typed
 * entry from the type-erased AnyEntry by std::any_cast to a reference, so the cast type must match
 * the entry type of the provider registered under the same name, or std::bad_any_cast is thrown.
 */
#include "widgets/home/quadrant_registration.h"

#include <any>

#include "toolkit/view.h"
#include "widgets/home/quadrant_provider.h"
#include "widgets/home/quadrant_views.h"
#include "widgets/home/solar_provider.h"
#include "widgets/home/solar_views.h"

namespace purrcast {

void registerQuadrantAndSolarWidgets(WidgetRegistry& registry) {
  registry.addProvider("HumidiKittyWidget", eraseProvider(QuadrantDetailProvider{}));
  registry.addView("HumidiKittyWidget", [](const AnyEntry& entry) {
    return HumidiKittyWidgetView{std::any_cast<const BasicWeatherEntry&>(entry.value)}.body();
  });
  registry.addProvider("CloudyPawsWidget", eraseProvider(QuadrantDetailProvider{}));
  registry.addView("CloudyPawsWidget", [](const AnyEntry& entry) {
    return CloudyPawsWidgetView{std::any_cast<const BasicWeatherEntry&>(entry.value)}.body();
  });
  registry.addProvider("SolarWhiskersWidget", eraseProvider(SolarProvider{}));
  registry.addView("SolarWhiskersWidget", [](const AnyEntry& entry) {
    return SolarWhiskersWidgetEntryView{std::any_cast<const SolarEntry&>(entry.value)}.body();
  });
}

}  // namespace purrcast
