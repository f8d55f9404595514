#pragma once
// The custom photo widgets (slots 1 to 3): the user's photo edge to edge with the temperature,
// city, condition, a quip and the rain accent, in small, medium and large layouts.
#include <optional>
#include <string_view>

#include "toolkit/view.h"
#include "widgets/photo/photo_entries.h"

namespace purrcast {

// Accent colours of the three layouts by theme (an absent theme is "default").
ui::Color customCatSmallAccent(std::optional<std::string_view> theme);
ui::Color customCatMediumAccent(std::optional<std::string_view> theme);
ui::Color customCatLargeAccent(std::optional<std::string_view> theme);
// The air-quality text colour: green up to 49, orange from 50.
ui::Paint airQualityColor(std::int64_t index);

// Family switch: medium and large have their own layouts; every other family the small one.
struct CustomCatDisplayWidgetView {
  CustomCatEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct CustomCatWidgetSmallView {
  CustomCatEntry entry;
  ui::View body() const;
};

struct CustomCatWidgetMediumView {
  CustomCatEntry entry;
  ui::View body() const;
};

struct CustomCatWidgetLargeView {
  CustomCatEntry entry;
  ui::View body() const;
};

}  // namespace purrcast
