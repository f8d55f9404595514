#include "activity/activity_demos.h"
#include "activity/live_activity.h"
#include "control/weather_widget_control.h"
#include "timeline/widget_catalogue.h"

namespace purrcast {

// The Live Activity and the control have no timeline provider and no entry view: the activity is
// drawn from attributes and a content state, the control from its value. The gallery shows them
// through fixed presentations: the built-in demo activities, and the control's current value.
void registerActivityAndControl(WidgetRegistry& registry) {
  const ActivityPresentation presentations[] = {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                                                ActivityPresentation::compact, ActivityPresentation::minimal};
  for (const auto& demo : activityDemos(0)) {
    for (auto presentation : presentations) {
      ActivityCanvas canvas = activityCanvas(presentation);
      std::string demoName = demo.name;
      registry.addFixedPresentation(
          std::string(WeatherWidgetLiveActivity::kind),
          {demoName + " · " + std::string(name(presentation)), canvas.family, canvas.size, [demoName, presentation] {
             // Dated at the moment of drawing, so the countdowns read as the demo intends, and
             // with the snapshot's place and temperature, as the application starts it.
             auto current = activityDemo(demoName, now());
             takeStoredPlaceAndTemperature(*current, store::kAppGroupIdentifier);
             return activityPresentationView(current->attributes, current->state, presentation);
           }});
    }
  }
  registry.addFixedPresentation(
      std::string(WeatherWidgetControl::kind),
      {"current value", ui::WidgetFamily::control, std::nullopt, [] {
         return controlView(WeatherWidgetControl::Provider::readValue(store::kAppGroupIdentifier, now()));
       }});
  registry.addFixedPresentation(std::string(WeatherWidgetControl::kind),
                                {"preview value", ui::WidgetFamily::control, std::nullopt,
                                 [] { return controlView(WeatherWidgetControl::Provider{}.previewValue()); }});
}

}  // namespace purrcast
