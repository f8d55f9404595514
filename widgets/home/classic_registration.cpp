#include "widgets/home/classic_registration.h"

#include <any>

#include "toolkit/view.h"
#include "widgets/home/classic_widgets.h"
#include "widgets/home/hermes_widget.h"

namespace purrcast {
namespace {

// The entry as the view reads it; an entry of another type (a host mistake) is drawn as an
// empty entry at its date rather than aborting the render.
SimpleEntry simpleEntryOf(const AnyEntry& entry) {
  if (const auto* simple = std::any_cast<SimpleEntry>(&entry.value)) return *simple;
  SimpleEntry fallback;
  fallback.date = entry.date;
  return fallback;
}

template <class EntryView>
EntryViewFunction viewOf() {
  return [](const AnyEntry& entry) { return EntryView{simpleEntryOf(entry)}.body(); };
}

}  // namespace

void registerClassicWidgets(WidgetRegistry& registry) {
  registry.addView("HermesWidget", viewOf<HermesWidgetEntryView>());
  registry.addView("CatWidget", viewOf<CatWidgetEntryView>());
  registry.addView("MorvaCatWidget", viewOf<MorvaCatWidgetEntryView>());
  registry.addView("FinleyCatWidget", viewOf<FinleyCatWidgetEntryView>());
  registry.addView("SideCatWidget", viewOf<SideCatWidgetEntryView>());
  registry.addView("MonoCatWidget", viewOf<MonoCatWidgetEntryView>());
  registry.addView("DarkWeatherWidget", viewOf<DarkWeatherWidgetEntryView>());
  registry.addView("LazyWhiteCatWidget", viewOf<LazyWhiteCatWidgetEntryView>());
}

}  // namespace purrcast
