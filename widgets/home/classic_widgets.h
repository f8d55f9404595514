#pragma once
// The seven classic small cat widgets. Each draws one SimpleEntry: a condition icon, a cat
// picture, the temperature and (in most) the place, on its own background.
//
//   ui::View view = CatWidgetEntryView{entry}.body();
#include <string_view>

#include "timeline/simple_entry.h"
#include "toolkit/view.h"
#include "widgets/home/cinematic.h"

namespace purrcast {

// The cat of CatWidget: cuteCatWidgetImages by the entry's whole seconds modulo 4, so the picture
// may change from one entry to the next.
std::string_view cuteCatPicture(Date entryDate);

// The cat of MorvaCatWidget: morvaCatImages by the UTC day number modulo 6, one picture a day.
std::string_view morvaCatPicture(Date entryDate);

// Place pill, a condition icon overlapping the cat, and the pixel temperature.
struct CatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// A big cat behind a frosted place label and a dark bar with icon and temperature.
struct MorvaCatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// Black to dark-grey, whatever the theme: glowing icon, pixel temperature, place.
struct DarkWeatherWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// Finley the black cat between the icon and the temperature, with the air-quality index.
struct FinleyCatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// Icon and calico cat on top, a hard-shadowed temperature and the place below; the same layout
// in every family.
struct MonoCatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// A girl cat beside the icon and temperature on a pastel gradient; no place.
struct SideCatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// The cheeky white cat on a flat pink; no place.
struct LazyWhiteCatWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

}  // namespace purrcast
