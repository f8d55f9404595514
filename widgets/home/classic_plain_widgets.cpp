// The classic widgets with a fixed cat: dark, Finley, mono, side and lazy white.
#include "content/backgrounds.h"
#include "content/themes.h"
#include "pixel/pixel_lettering.h"
#include "widgets/home/classic_support.h"
#include "widgets/home/classic_widgets.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::Edges;
using ui::View;

// A picture `side` points square that may narrow to `narrowest` when its row is short of room.
View shrinkablePicture(const View& picture, double side, double narrowest) {
  ui::FlexibleFrame frame;
  frame.minWidth = narrowest;
  frame.maxWidth = side;
  return picture.frame(frame).frame(std::nullopt, side);
}

View monoText(const std::string& text, double size) {
  return ui::Text(text).font(size, ui::FontWeight::regular, ui::FontDesign::monospaced);
}

}  // namespace

View themedBackground(const SimpleEntry& entry) {
  return ThemedWidgetBackground{entry.symbolName, entry.isDaylight.value_or(true), entry.widgetTheme};
}

View DarkWeatherWidgetEntryView::body() const {
  // Gotham style: the same black-to-charcoal night in every theme.
  const ui::LinearGradient night{std::vector<Color>{Color::black(), Color::rgb(0.1, 0.1, 0.1)},
                                 ui::UnitPoint::top, ui::UnitPoint::bottom};
  const View icon = CinematicWeatherIcon{entry, 44}.body().shadow(Color::white(0.2), 15, 0, 0);
  const View temperature =
      PixelReadout{temperatureText(entry), 34, Color::white(), 24}.body().shadow(Color::black(), 0, 2, 2);
  const View place =
      entry.city ? AdaptiveCityName{*entry.city, 8, 0.6}.body().padding(Edges::top, 2) : View();
  return ui::VStack({icon, temperature, place}, ui::HorizontalAlignment::center, 2)
      .containerBackground(night);
}

View FinleyCatWidgetEntryView::body() const {
  const View place =
      entry.city ? AdaptiveCityName{*entry.city, 9, 0.9}.body().padding(Edges::top, 8) : View();
  // The row is as wide as the content area. The temperature is sized first and takes its whole
  // width; where the row cannot hold it beside the pictures at their sizes, Finley gives way
  // (down to two thirds), and only then does the reading shrink.
  const View temperature = kSoftShadow.apply(monoText(temperatureText(entry), 24)
                                                 .foregroundColor(Color::white())
                                                 .lineLimit(1)
                                                 .minimumScaleFactor(0.6));
  const View row = ui::HStack(
      {CinematicWeatherIcon{entry, 34}, shrinkablePicture(kSoftShadow.apply(pixelPicture("finley")), 42, 28),
       temperature.layoutPriority(1)},
      ui::VerticalAlignment::center, 4);
  const View airQuality =
      entry.aqi ? monoText("AQI: " + std::to_string(*entry.aqi), 8).foregroundColor(Color::white(0.7))
                : View();
  return ui::VStack({place, row, airQuality}, ui::HorizontalAlignment::center, 4)
      .containerBackground(themedBackground(entry));
}

View MonoCatWidgetEntryView::body() const {
  const View cat = ui::Image("pixel08").resizable().antialiased(false).scaledToFit().frame(40, 40);
  const View top =
      ui::HStack({CinematicWeatherIcon{entry, 32}, kSoftShadow.apply(cat)}, ui::VerticalAlignment::center, 12)
          .padding(Edges::top, 4);
  const View temperature = monoText(temperatureText(entry), 22)
                               .foregroundColor(Color::white())
                               .minimumScaleFactor(0.8)
                               .shadow(Color::black(0.5), 0, 3, 3);
  const View place =
      entry.city ? AdaptiveCityName{*entry.city, 10, 0.9}.body().padding(Edges::bottom, 6) : View();
  const View reading = ui::VStack({temperature, place}, ui::HorizontalAlignment::center, -4);
  // The reading is sized before the spacer so the temperature never shrinks for lack of height.
  return ui::VStack({top, ui::Spacer(), reading.layoutPriority(1)}, ui::HorizontalAlignment::center, 0)
      .containerBackground(themedBackground(entry));
}

View SideCatWidgetEntryView::body() const {
  const ui::AdaptiveColor ink{Color::rgb(0.4, 0.35, 0.5), Color::white(0.95)};
  const View cat = kSoftShadow.apply(pixelPicture("girl-cat-widget").frame(64, std::nullopt));
  const View temperature =
      monoText(temperatureText(entry), 20).foregroundStyle(ink).shadow(Color::black(0.1), 1, 0, 1);
  const View reading =
      ui::VStack({CinematicWeatherIcon{entry, 26}, temperature}, ui::HorizontalAlignment::leading, 4);
  return ui::HStack({cat, reading}, ui::VerticalAlignment::center, 12)
      .containerBackground(PastelDreamscapeBackground{entry.isDaylight.value_or(true)});
}

View LazyWhiteCatWidgetEntryView::body() const {
  // The flat background stays pale in both schemes, so the temperature is inked as on a light
  // surface: white (kawaii) or the dark scheme's white primary would vanish into it. Kawaii keeps
  // a colour of its own, its theme's magenta.
  const bool kawaii = entry.widgetTheme.has_value() && *entry.widgetTheme == theme_id::kawaii;
  const ui::Paint ink = kawaii
                            ? Color::rgb(0.8, 0.3, 0.9)
                            : ui::hierarchicalColor(ui::HierarchicalStyle::primary, ui::ColorScheme::light);
  const View pictures =
      ui::HStack({CinematicWeatherIcon{entry, 32}, kSoftShadow.apply(pixelPicture("cheeky").frame(42, 42))},
                 ui::VerticalAlignment::center, 8);
  const View temperature = monoText(temperatureText(entry), 22).foregroundStyle(ink);
  return ui::VStack({pictures, temperature}, ui::HorizontalAlignment::center, 8)
      .containerBackground(LazyCatBackground{entry.widgetTheme});
}

}  // namespace purrcast
