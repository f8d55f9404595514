#pragma once
// The humidity and cloud-cover widgets: one reading beside cat artwork and a quip, in the
// quadrant style on the theme's gradient, or in the band style when a band theme is chosen.
#include "toolkit/view.h"
#include "widgets/home/quadrant_provider.h"

namespace purrcast {

struct HumidiKittyWidgetView {
  BasicWeatherEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct CloudyPawsWidgetView {
  BasicWeatherEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The reading as the widgets print it: "%.0f" of the percentage, a missing one as "0".
std::string quadrantValueText(std::optional<double> percent);

}  // namespace purrcast
