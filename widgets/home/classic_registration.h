#pragma once
// Registers the views of the classic cat widgets and the Hermes widget (their provider is the
// main Provider, which the catalogue installs itself).
#include "timeline/widget_catalogue.h"

namespace purrcast {

void registerClassicWidgets(WidgetRegistry& registry);

}  // namespace purrcast
