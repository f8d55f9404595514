#pragma once
// `WeatherWidgetControl`: a control-centre button showing the temperature, the condition symbol
// and one line (the rain headline when there is one); tapping it opens the app.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/suite.h"
#include "timeline/clock.h"
#include "toolkit/view.h"

namespace purrcast {

struct WeatherWidgetControl {
  static constexpr std::string_view kind = "com.morva.morva-weather.WeatherWidget";
  static constexpr std::string_view displayName = "Purrcast";
  static constexpr std::string_view description = "Current conditions, and a tap straight into the app.";

  struct Value {
    std::optional<std::int64_t> temperature;  // none until the snapshot has weather
    std::string symbolName;
    std::string condition;
    std::string city;  // short place name, or empty
    std::optional<std::string> nowcastHeadline;
    friend bool operator==(const Value&, const Value&) = default;
  };

  struct Provider {
    Value previewValue() const;
    // Reads the shared snapshot now; never fails. Calls the completion exactly once.
    void currentValue(const std::function<void(Value)>& completion) const;
    // The same value for an explicit group and time.
    static Value readValue(std::string_view appGroupID, Date now);
  };
};

// The button's label: title and icon, then one text line.
struct ControlButtonLabel {
  std::string title;       // "14°", or "Purrcast" without weather
  std::string symbolName;  // drawn as a system symbol
  std::string text;        // the headline, "Condition · City" or the condition
  friend bool operator==(const ControlButtonLabel&, const ControlButtonLabel&) = default;
};
ControlButtonLabel controlButtonLabel(const WeatherWidgetControl::Value& value);

// The button's action. It opens the application when run; performing it returns an empty result.
struct OpenPurrcastFromControlIntent {
  static constexpr std::string_view title = "Open Purrcast";
  static constexpr bool openAppWhenRun = true;
  struct Result {};
  Result perform() const { return {}; }
};

// The control as the control centre draws it.
ui::View controlView(const WeatherWidgetControl::Value& value);

}  // namespace purrcast
