// The two classic widgets whose cat changes with the entry's date.
#include <cmath>
#include <cstdint>
#include <limits>

#include "content/artwork_rules.h"
#include "content/backgrounds.h"
#include "content/city_name.h"
#include "pixel/pixel_lettering.h"
#include "widgets/home/classic_support.h"
#include "widgets/home/classic_widgets.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::Edges;
using ui::View;

constexpr std::int64_t kSecondsPerDay = 86'400;

// Whole seconds, truncated toward zero; dates outside the integer range (or not numbers at all)
// count as the epoch rather than overflowing.
std::int64_t wholeSeconds(Date date) {
  constexpr double kLimit = 9.0e18;
  if (!std::isfinite(date) || std::fabs(date) >= kLimit) return 0;
  return static_cast<std::int64_t>(date);
}

std::size_t absoluteRemainder(std::int64_t value, std::size_t count) {
  const std::int64_t remainder = value % static_cast<std::int64_t>(count);
  return static_cast<std::size_t>(remainder < 0 ? -remainder : remainder);
}

View cityPill(const std::string& city) {
  const View pill = ui::Text(displayCityName(city))
                        .font(12, ui::FontWeight::regular, ui::FontDesign::monospaced)
                        .foregroundColor(Color::white())
                        .lineLimit(1)
                        .minimumScaleFactor(0.5)
                        .padding(Edges::horizontal, 12)
                        .padding(Edges::vertical, 5)
                        .background(ui::Capsule().fill(Color::black(0.25)).stroke(Color::white(0.1), 0.5));
  // The pill is offered the row's whole width before the spacers share what is left.
  const View row = ui::HStack({ui::Spacer(0), pill.layoutPriority(1), ui::Spacer(0)});
  // The gap above the pill is the design's 12 points where the column has them; in a shorter
  // column it gives way before the pill's text shrinks.
  ui::FlexibleFrame topGap;
  topGap.maxHeight = 12;
  return ui::VStack({ui::Spacer(0).frame(topGap), row.layoutPriority(1)}, ui::HorizontalAlignment::center, 0)
      .padding(Edges::horizontal, 8);
}

}  // namespace

std::string_view cuteCatPicture(Date entryDate) {
  return cuteCatWidgetImages[absoluteRemainder(wholeSeconds(entryDate), cuteCatWidgetImages.size())];
}

std::string_view morvaCatPicture(Date entryDate) {
  const std::int64_t day = wholeSeconds(entryDate) / kSecondsPerDay;
  return morvaCatImages[absoluteRemainder(day, morvaCatImages.size())];
}

View CatWidgetEntryView::body() const {
  const bool showsPill = entry.city.has_value() && !entry.city->empty();
  // The cat comes second in the row so it is drawn over the icon where the two overlap.
  const View pictures =
      ui::HStack({CinematicWeatherIcon{entry, 38},
                  kSoftShadow.apply(pixelPicture(std::string(cuteCatPicture(entry.date))).frame(48, 48))},
                 ui::VerticalAlignment::bottom, -6)
          .padding(Edges::bottom, 2);
  const View temperature = kSoftShadow.apply(PixelReadout{temperatureText(entry), 29, Color::white(), 24})
                               .padding(Edges::bottom, 10);
  // The pictures and the temperature are sized first, then the pill, and the spacer takes what
  // is left: the column is about as tall as the small widget's content area.
  return ui::VStack({showsPill ? cityPill(*entry.city).layoutPriority(1) : View(), ui::Spacer(0),
                     pictures.layoutPriority(2), temperature.layoutPriority(2)},
                    ui::HorizontalAlignment::center, 0)
      .containerBackground(themedBackground(entry));
}

View MorvaCatWidgetEntryView::body() const {
  const View cat = pixelPicture(std::string(morvaCatPicture(entry.date)))
                       .frame(std::nullopt, 95)
                       .shadow(Color::black(0.25), 6, 0, 4)
                       .offset(0, -12);
  View place;
  if (entry.city) {
    const View label = AdaptiveCityName{*entry.city, 8, 0.9}.body().padding(4).background(
        ui::Capsule().fill(ui::Material::ultraThin(0.6)));
    place = ui::HStack({ui::Spacer(), label.layoutPriority(1)})
                .padding(Edges::top, 12)
                .padding(Edges::trailing, 8);
  }
  const View bar =
      ui::HStack({CinematicWeatherIcon{entry, 20}, ui::Rectangle().fill(Color::white(0.4)).frame(1, 14),
                  kSoftShadow.apply(ui::Text(temperatureText(entry))
                                        .font(20, ui::FontWeight::regular, ui::FontDesign::monospaced)
                                        .foregroundColor(Color::white()))},
                 ui::VerticalAlignment::center, 8)
          .padding(Edges::horizontal, 12)
          .padding(Edges::vertical, 6)
          .background(ui::Capsule().fill(Color::black(0.2)).stroke(Color::white(0.15), 1))
          .padding(Edges::bottom, 12);
  const View front = ui::VStack({place, ui::Spacer(), bar});
  return ui::ZStack({cat, front}).containerBackground(themedBackground(entry));
}

}  // namespace purrcast
