#include "timeline/widget_catalogue.h"

namespace purrcast {

// Adds this module's providers and views to the bundle.
void registerPhotoWidgets(WidgetRegistry& /*registry*/) {}

}  // namespace purrcast
