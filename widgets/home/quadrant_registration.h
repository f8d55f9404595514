#pragma once
// Registers the humidity, cloud-cover and sun-times widgets' providers and views.
#include "timeline/widget_catalogue.h"

namespace purrcast {

void registerQuadrantAndSolarWidgets(WidgetRegistry& registry);

}  // namespace purrcast
