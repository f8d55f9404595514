#include "timeline/widget_catalogue.h"
#include "widgets/home/classic_registration.h"
#include "widgets/home/quadrant_registration.h"

namespace purrcast {

// Adds this module's providers and views to the bundle.
void registerHomeWidgets(WidgetRegistry& registry) {
  registerClassicWidgets(registry);
  registerQuadrantAndSolarWidgets(registry);
}

}  // namespace purrcast
