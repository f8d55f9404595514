#include "timeline/widget_catalogue.h"

namespace purrcast {

// The Live Activity and the control have no timeline provider and no entry view: the activity is
// drawn from attributes and a content state (activity/live_activity.h, demos in
// activity/activity_demos.h), the control from its value (control/weather_widget_control.h).
void registerActivityAndControl(WidgetRegistry& /*registry*/) {}

}  // namespace purrcast
