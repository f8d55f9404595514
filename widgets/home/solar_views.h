#pragma once
// The sun-times widget's views: the next sun event and day length (small), a daylight track with
// both times (medium), and a prompt to open the app when the times are missing.
#include <optional>
#include <string>

#include "toolkit/view.h"
#include "widgets/home/solar_provider.h"

namespace purrcast {

// A small labelled time: icon and title over the time, mirrored when aligned right.
struct TimePill {
  std::string title;
  std::optional<Date> time;
  std::string icon;
  bool alignRight = false;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct SolarWhiskersSmallView {
  SolarEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct SolarWhiskersMediumView {
  SolarEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

struct SolarDataMissingView {
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// Chooses the layout by the environment's family; the themed gradient is the background.
struct SolarWhiskersWidgetEntryView {
  SolarEntry entry;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

}  // namespace purrcast
