/*
 * Lays out the sun-times widget: a small view with the next sun event, its time and the day
 * length; a medium view with the city, a daylight track and both times in pills; and a prompt when
 * either time is missing. The entry view picks among them from the environment's widget family at
 * render time and sets the themed background. Every printed time is formatted in an environment
 * reader with the environment's locale and time zone, and every derived value comes from the solar
 * value helpers using the entry's own date.
 */
#include "widgets/home/solar_views.h"

#include <algorithm>
#include <vector>

#include "content/backgrounds.h"
#include "content/city_name.h"
#include "pixel/pixel_glyphs.h"
#include "pixel/pixel_lettering.h"
#include "widgets/home/solar_values.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::Edges;
using ui::FontDesign;
using ui::FontWeight;
using ui::View;

// Times are formatted in the rendering environment's locale and time zone, not the process
// defaults.
ui::DateFormatContext dateContext(const ui::Environment& environment) {
  return {environment.locale, environment.timeZone};
}

View daylightTrack(const SolarEntry& entry) {
  // The geometry reader supplies the available width, which becomes the track width for the
  // progress calculation.
  return ui::GeometryReader([entry](ui::Size size) {
    double progress = daylightProgress(entry, size.width);
    View track = ui::Capsule().fill(Color::black(0.3)).frame(size.width, 8);
    // The fill colours are resolved against the current colour scheme at render time.
    View filled = ui::EnvironmentReader([progress](const ui::Environment& environment) {
      ColorScheme scheme = environment.colorScheme;
      std::vector<Color> colours = {ui::SystemColor::orange.resolve(scheme), ui::SystemColor::yellow.resolve(scheme),
                                    Color::white()};
      return ui::Capsule()
          .fill(ui::LinearGradient{colours, ui::UnitPoint::leading, ui::UnitPoint::trailing})
          .frame(progress, 8);
    });
    View sun = ui::SystemImage("sun.max.fill")
                   .font(14)
                   .foregroundStyle(ui::SystemColor::yellow)
                   .shadow(Color::black(0.2), 1, 1, 1)
                   .offset(std::max(0.0, progress - 10), 0);
    // Leading alignment makes the fill grow from the left edge rather than from the centre.
    return ui::ZStack({track, filled.frame(progress, 8), sun}, ui::Alignment::leading)
        .frame(size.width, size.height, ui::Alignment::leading);
  });
}

}  // namespace

View TimePill::body() const {
  View symbol = ui::SystemImage(icon)
                    .font(ui::Font::textStyle(ui::TextStyle::caption2))
                    .foregroundStyle(ui::SystemColor::orange);
  // Light on every theme gradient, day or night, like the time below it.
  View label = ui::Text(title)
                   .font(9, FontWeight::regular, FontDesign::monospaced)
                   .foregroundColor(Color::white(0.8))
                   .lineLimit(1);
  // Mirrored for the right-hand pill so the icon stays on the outer edge.
  View titleRow = alignRight ? ui::HStack({label, symbol}, ui::VerticalAlignment::center, 4)
                             : ui::HStack({symbol, label}, ui::VerticalAlignment::center, 4);
  // Copied into the closure so the time is formatted later with the rendering environment.
  std::optional<Date> moment = time;
  View timeText = ui::EnvironmentReader([moment](const ui::Environment& environment) {
    return ui::Text(solarTimeText(moment, dateContext(environment)))
        .font(16, FontWeight::regular, FontDesign::monospaced)
        .foregroundColor(Color::white())
        .lineLimit(1)
        .shadow(Color::black(0.3), 1, 0, 0);
  });
  return ui::VStack({titleRow, timeText},
                    alignRight ? ui::HorizontalAlignment::trailing : ui::HorizontalAlignment::leading, 2);
}

View SolarWhiskersSmallView::body() const {
  bool daytime = isSolarDaytime(entry);
  View symbol = ui::SystemImage(daytime ? "sun.max.fill" : "moon.stars.fill")
                    .font(16)
                    .foregroundStyle(daytime ? ui::SystemColor::yellow : ui::SystemColor::cyan);
  // Only the "kawaii" theme changes the brand text; every other theme shows "Solar".
  View brand = ui::Text(entry.widgetTheme == "kawaii" ? "Kawaii" : "Solar")
                   .font(10, FontWeight::regular, FontDesign::monospaced)
                   .foregroundColor(Color::white(0.6));
  View header = ui::HStack({symbol, ui::Spacer(), brand}, ui::VerticalAlignment::center);

  // The title is upper-cased and may shrink to 70 percent before it is cut.
  View title = ui::Text(upperCased(nextEventTitle(entry)))
                   .font(10, FontWeight::regular, FontDesign::monospaced)
                   .foregroundColor(Color::white(0.8))
                   .lineLimit(1)
                   .minimumScaleFactor(0.7);
  // A copy of the entry is captured because the reader runs at render time, after this body
  // returns.
  SolarEntry solar = entry;
  View time = ui::EnvironmentReader([solar](const ui::Environment& environment) {
    return PixelClockReadout{nextEventTimeText(solar, dateContext(environment)), 24, Color::white(), 19}
        .body()
        .shadow(Color::black(0.4), 2, 0, 2);
  });
  View nextEvent = ui::VStack({title, time}, ui::HorizontalAlignment::leading, 2);

  View dayLength = ui::HStack({ui::SystemImage("hourglass").font(8),
                               ui::Text(dayLengthText(entry))
                                   .font(9, FontWeight::regular, FontDesign::monospaced)
                                   .lineLimit(1)
                                   .fixedSize()})
                       .padding(Edges::vertical, 4)
                       .padding(Edges::horizontal, 8)
                       .background(ui::Material::thin())
                       .clipShape(ui::Capsule());

  return ui::VStack({header, nextEvent, dayLength}, ui::HorizontalAlignment::leading).padding(12);
}

View SolarWhiskersMediumView::body() const {
  View place = ui::HStack({ui::SystemImage("location.fill"), ui::Text(displayCityName(entry.city)).lineLimit(1)},
                          ui::VerticalAlignment::center, 4)
                   .font(10, FontWeight::regular, FontDesign::monospaced)
                   .foregroundColor(Color::white(0.8));
  View name = ui::Text("Solar Whiskers").font(10).foregroundColor(Color::white(0.9)).lineLimit(1).fixedSize();
  // The title keeps its width and the place takes the rest before the spacer: a long place name is
  // cut only where the header is full.
  View header = ui::HStack({place.layoutPriority(1), ui::Spacer(), name}, ui::VerticalAlignment::center)
                    .padding(Edges::bottom, 12);

  // Only the height is fixed; the track takes whatever width the stack gives it.
  View track = daylightTrack(entry).frame(std::nullopt, 20).padding(Edges::bottom, 12);

  View times = ui::HStack({TimePill{"Rise", entry.sunrise, "sunrise.fill", false}, ui::Spacer(),
                           TimePill{"Set", entry.sunset, "sunset.fill", true}},
                          ui::VerticalAlignment::center);

  return ui::VStack({header, track, times}, ui::HorizontalAlignment::center, 0).padding(14);
}

View SolarDataMissingView::body() const {
  return ui::VStack({ui::SystemImage("sun.max.trianglebadge.exclamationmark")
                         .font(ui::Font::textStyle(ui::TextStyle::title2))
                         .foregroundColor(Color::white(0.7)),
                     ui::Text("Open 'Sun Times'").font(12, FontWeight::regular, FontDesign::monospaced).foregroundColor(
                         Color::white()),
                     ui::Text("to sync widget")
                         .font(ui::Font::textStyle(ui::TextStyle::caption2))
                         .foregroundColor(Color::white(0.6))},
                    ui::HorizontalAlignment::center, 6);
}

View SolarWhiskersWidgetEntryView::body() const {
  SolarEntry solar = entry;
  View content = ui::EnvironmentReader([solar](const ui::Environment& environment) -> View {
    // Either missing time shows the prompt, whatever the family.
    if (!solar.sunrise || !solar.sunset) return SolarDataMissingView{};
    // Only the medium family gets the track layout; every other family falls through to the small
    // view.
    if (environment.family == ui::WidgetFamily::systemMedium) return SolarWhiskersMediumView{solar};
    return SolarWhiskersSmallView{solar};
  });
  // The background follows the stored daylight flag, not isSolarDaytime.
  return content.containerBackground(ThemedWidgetBackground{"sun.max", entry.isDaylight, entry.widgetTheme});
}

}  // namespace purrcast
