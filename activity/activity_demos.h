#pragma once
// Ready-made activities for the gallery and the host: raining, dry (rain on the way), snow, hail.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activity/weather_widget_attributes.h"

namespace purrcast {

struct ActivityDemo {
  std::string name;  // "raining", "dry", "snow", "hail"
  WeatherWidgetAttributes attributes;
  WeatherWidgetAttributes::ContentState state;
};

// Every demo, with its dates relative to `now`.
std::vector<ActivityDemo> activityDemos(Date now);
std::optional<ActivityDemo> activityDemo(std::string_view name, Date now);

// The demo as the application would start it now: with the place and temperature of the shared
// snapshot in the group's store, where it holds them.
void takeStoredPlaceAndTemperature(ActivityDemo& demo, std::string_view appGroupID);

}  // namespace purrcast
