#pragma once
// Hermes the cat keeping watch over the current conditions: small and medium layouts, each in
// the Hermes look or, when the entry's band theme selects it, the flat band poster.
//
//   ui::View view = HermesWidgetEntryView{entry}.body();  // picks the layout by family
#include <string>

#include "timeline/simple_entry.h"
#include "toolkit/view.h"

namespace purrcast {

// The Hermes picture.
inline constexpr const char* kHermesArtwork = "free";

// The place in capitals (through displayCityName), or "TRACKING" without a city.
std::string hermesPlaceLabel(const SimpleEntry& entry);

// The medium layout for systemMedium, the small one for every other family.
struct HermesWidgetEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

struct HermesSmallEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

struct HermesMediumEntryView {
  SimpleEntry entry;
  ui::View body() const;
};

// The band poster versions (used by the views above when isBandTheme holds).
ui::View hermesSmallBandView(const SimpleEntry& entry);
ui::View hermesMediumBandView(const SimpleEntry& entry);

}  // namespace purrcast
