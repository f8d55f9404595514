/*
 * Registers the five photo widgets under their kind names. Each provider is paired with a view
 * closure that unwraps the type-erased entry and builds that widget's view. The three custom-cat
 * kinds share one closure, because all three providers produce CustomCatEntry.
 */
#include <any>

#include "timeline/widget_catalogue.h"
#include "toolkit/view.h"
#include "widgets/photo/custom_cat_views.h"
#include "widgets/photo/kawaii_style.h"
#include "widgets/photo/photo_providers.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {

// Adds this module's providers and views to the bundle.
void registerPhotoWidgets(WidgetRegistry& registry) {
  const auto customView = [](const AnyEntry& entry) {
    // any_cast to a reference throws std::bad_any_cast when the stored value is of another type.
    // Each kind's view must therefore unwrap exactly the entry type its provider produces.
    return CustomCatDisplayWidgetView{std::any_cast<const CustomCatEntry&>(entry.value)}.body();
  };
  registry.addProvider("CustomCatDisplayWidget", eraseProvider(CustomCatProvider{}));
  registry.addView("CustomCatDisplayWidget", customView);
  registry.addProvider("MyKittysForecastWidget", eraseProvider(MyKittysForecastProvider{}));
  registry.addView("MyKittysForecastWidget", customView);
  registry.addProvider("PawsitiveWeatherSnapsWidget", eraseProvider(PawsitiveWeatherSnapsProvider{}));
  registry.addView("PawsitiveWeatherSnapsWidget", customView);
  registry.addProvider("SuperCuteDisplayWidget", eraseProvider(SuperCuteCatProvider{}));
  registry.addView("SuperCuteDisplayWidget", [](const AnyEntry& entry) {
    return SuperCuteDisplayWidgetView{std::any_cast<const SuperCuteCatEntry&>(entry.value)}.body();
  });
  registry.addProvider("KawaiiWidget", eraseProvider(KawaiiWidgetProvider{}));
  registry.addView("KawaiiWidget", [](const AnyEntry& entry) {
    return KawaiiWidgetView{std::any_cast<const KawaiiWidgetEntry&>(entry.value)}.body();
  });
}

}  // namespace purrcast
