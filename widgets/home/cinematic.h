#pragma once
// Building blocks shared by the classic cat widgets and the Hermes widget: the soft drop shadow
// that lifts text and pictures off the background, the condition picture, and a place label
// that shortens itself when it does not fit.
//
//   ui::View icon = CinematicWeatherIcon{entry, 38};
//   ui::View cat = kSoftShadow.apply(ui::Image("fang").resizable().frame(48, 48));
//   ui::View place = AdaptiveCityName{"Reykjavikurborg", 8, 0.9};
#include <string>
#include <string_view>

#include "timeline/simple_entry.h"
#include "toolkit/view.h"

namespace purrcast {

// A drop shadow of black at `opacity`, blurred by `radius`, moved `y` points down.
struct CinematicShadow {
  double radius = 4;
  double opacity = 0.3;
  double y = 2;
  ui::View apply(const ui::View& view) const;
};

// The soft shadow most text and pictures of these widgets wear.
inline constexpr CinematicShadow kSoftShadow{4, 0.3, 2};

// The place name in upper-case monospaced capitals; when the whole name does not fit the width,
// its first ten characters followed by "..".
struct AdaptiveCityName {
  std::string city;
  double fontSize = 10;
  double opacity = 0.9;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The shortened label: the name itself up to ten characters, else its first ten and "..".
std::string shortCityLabel(std::string_view name);

// The condition picture of the entry (its "-white" twin in dark mode), pixel-crisp, in a
// size x size square with a faint shadow.
struct CinematicWeatherIcon {
  SimpleEntry entry;
  double size = 32;
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT(google-explicit-constructor)
};

// The temperature as shown: whole degrees followed by "°"; an absent temperature shows 0.
std::string temperatureText(const SimpleEntry& entry);

// A cat picture as every widget draws it: scaled without interpolation, aspect ratio kept.
ui::View pixelPicture(std::string name);

}  // namespace purrcast
