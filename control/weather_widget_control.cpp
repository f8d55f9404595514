/*
 * Builds the control's Value from the shared app-group store and turns it into the button's label.
 * readValue opens the suite and reads the city, temperature, symbol and description, each with a
 * fallback; it then loads the precipitation nowcast even when the suite did not open, passing
 * suite.get(). controlButtonLabel chooses the text line: the nowcast headline first, then the
 * condition with the city, then the condition alone.
 */
#include "control/weather_widget_control.h"

#include "content/city_name.h"
#include "precip/nowcast.h"

namespace purrcast {

WeatherWidgetControl::Value WeatherWidgetControl::Provider::previewValue() const {
  return Value{11, "cloud.sun.fill", "Partly Cloudy", "Dublin", "Rain in 12 min"};
}

void WeatherWidgetControl::Provider::currentValue(const std::function<void(Value)>& completion) const {
  completion(readValue(store::kAppGroupIdentifier, now()));
}

WeatherWidgetControl::Value WeatherWidgetControl::Provider::readValue(std::string_view appGroupID, Date now) {
  Value value;
  const auto suite = store::Suite::open(appGroupID);
  if (!suite) {
    value.symbolName = "cloud.fill";
    value.condition = "No data yet";
  } else {
    // The temperature is read only when a positive weather date is stored; otherwise it stays
    // absent, and the title shows "Purrcast".
    const bool hasWeather = suite->real("weather_date") > 0;
    value.city = displayCityName(suite->string("city").value_or(""));
    // The app stores this placeholder while it has no place name; it says nothing.
    if (value.city == "Current Location") value.city.clear();
    if (hasWeather) value.temperature = suite->integer("temperature");
    value.symbolName = suite->string("weather_symbolName").value_or("cloud.fill");
    value.condition = suite->string("weather_description").value_or("No data yet");
  }
  if (const auto nowcast = precip::PrecipitationNowcast::load(suite.get(), now)) {
    value.nowcastHeadline = nowcast->headline();
  }
  return value;
}

ControlButtonLabel controlButtonLabel(const WeatherWidgetControl::Value& value) {
  ControlButtonLabel label;
  // For example, a temperature of 14 gives the title "14°".
  label.title = value.temperature ? std::to_string(*value.temperature) + "°" : "Purrcast";
  label.symbolName = value.symbolName;
  if (value.nowcastHeadline) label.text = *value.nowcastHeadline;
  else if (!value.city.empty()) label.text = value.condition + " · " + value.city;
  else label.text = value.condition;
  return label;
}

}  // namespace purrcast
