// The super-cute widget's backdrop and its three layouts.
#include "content/artwork_rules.h"
#include "pixel/pixel_lettering.h"
#include "toolkit/text/date_format.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {

using ui::Color;
using ui::View;

namespace {

const ui::FlexibleFrame kFillBottom{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity,
                                    .alignment = ui::Alignment::bottom};

View artwork(const SuperCuteCatEntry& entry, double side) {
  if (!entry.iconCode) return View();
  return ui::EnvironmentReader([entry, side](const ui::Environment& environment) {
    return iconShadow(ui::Image(conditionArtwork(*entry.iconCode, entry.isDaylight, environment.colorScheme))
                          .resizable()
                          .interpolationNone()
                          .scaledToFit()
                          .frame(side, side));
  });
}

View monospaced(const std::string& text, double size) {
  return ui::Text(text).font(size, ui::FontWeight::regular, ui::FontDesign::monospaced);
}

View cityText(double size, const Color& tint) {
  auto city = cityLine();
  if (!city) return View();
  return textShadow(monospaced(*city, size).tracking(1.2).foregroundColor(tint).lineLimit(1).minimumScaleFactor(0.7));
}

View quipText(const SuperCuteCatEntry& entry, double size, double width) {
  return textShadow(monospaced(superCuteQuip(entry.iconCode), size)
                        .foregroundColor(PhotoWidgetStyle::secondaryTextColor())
                        .multilineTextAlignment(ui::TextAlignment::trailing)
                        .lineLimit(2)
                        .minimumScaleFactor(0.7)
                        .frame(ui::FlexibleFrame{.maxWidth = width, .alignment = ui::Alignment::trailing}));
}

View airQualityLine(const SuperCuteCatEntry& entry, double size) {
  if (!entry.aqi) return View();
  return textShadow(monospaced("AQI " + std::to_string(*entry.aqi), size)
                        .foregroundColor(PhotoWidgetStyle::secondaryTextColor()));
}

}  // namespace

View SuperCuteBackdrop::body() const {
  const SuperCuteTheme backgroundTheme = theme;
  const bool isCompact = compact;
  return PhotoBackdrop{image, top, bottom, [backgroundTheme, isCompact] {
                         return ui::ZStack({SuperCuteAnimatedBackground::atTime(backgroundTheme, superCuteAnimationTime()),
                                            PhotoWidgetEmptyState{"Add Photo", isCompact}});
                       }};
}

View SuperCuteDisplayWidgetView::body() const {
  auto copy = entry;
  return ui::EnvironmentReader([copy](const ui::Environment& environment) {
    switch (environment.family) {
      case ui::WidgetFamily::systemMedium: return SuperCuteMediumWidgetView{copy}.body();
      case ui::WidgetFamily::systemLarge: return SuperCuteLargeWidgetView{copy}.body();
      default: return SuperCuteSmallWidgetView{copy}.body();
    }
  });
}

View SuperCuteSmallWidgetView::body() const {
  const SuperCuteTheme theme = resolveSuperCuteTheme(entry.widgetTheme);
  const Color tint = superCuteTint(theme);
  // The readout and the artwork sit 8 points apart at the least: one gap, not one on each side of
  // the spacer, so a three-character reading keeps its 34 points.
  return ui::HStack({photoTemperatureReadout(entry.temperature, 34, 24, tint), ui::Spacer(8), artwork(entry, 26)},
                    ui::VerticalAlignment::bottom, 0)
      .frame(kFillBottom)
      .padding(14)
      .containerBackground(SuperCuteBackdrop{entry.customCatImage, theme, Scrim{0, 0}, Scrim{0.66, 0.52}, true});
}

View SuperCuteMediumWidgetView::body() const {
  const SuperCuteTheme theme = resolveSuperCuteTheme(entry.widgetTheme);
  const Color tint = superCuteTint(theme);
  // The quip column is laid out first (at most its 130 points), then the leading column takes the
  // rest before the spacer does: the readout keeps its design size and the place name gives way.
  View leading = ui::VStack({cityText(10, tint), photoTemperatureReadout(entry.temperature, 44, 29, tint)},
                            ui::HorizontalAlignment::leading, 3)
                     .layoutPriority(1);
  View trailing = ui::VStack({artwork(entry, 34), quipText(entry, 10, 130), airQualityLine(entry, 10)},
                             ui::HorizontalAlignment::trailing, 6)
                      .layoutPriority(2);
  // The two 12-point gaps already part the columns; the spacer itself needs no minimum.
  return ui::HStack({leading, ui::Spacer(0), trailing}, ui::VerticalAlignment::bottom, 12)
      .frame(kFillBottom)
      .padding(16)
      .containerBackground(SuperCuteBackdrop{entry.customCatImage, theme, Scrim{0, 0}, Scrim{0.68, 0.56}, false});
}

View SuperCuteLargeWidgetView::body() const {
  const SuperCuteTheme theme = resolveSuperCuteTheme(entry.widgetTheme);
  const Color tint = superCuteTint(theme);
  View time = ui::EnvironmentReader([](const ui::Environment& environment) {
    const ui::DateFormatContext context{environment.locale, environment.timeZone};
    return textShadow(monospaced(ui::formatTimeShort(environment.now, context), 11)
                          .foregroundColor(PhotoWidgetStyle::primaryTextColor())
                          .lineLimit(1)
                          .fixedSize());
  });
  // The time is whole at its size; the place name takes the rest of the row before the spacer.
  View city = cityText(11, tint);
  if (!city.isEmpty()) city = city.layoutPriority(1);
  View topRow = ui::HStack({city, ui::Spacer(), time}, ui::VerticalAlignment::firstTextBaseline, 8);
  View trailing = ui::VStack({artwork(entry, 40), quipText(entry, 11, 170), airQualityLine(entry, 11)},
                             ui::HorizontalAlignment::trailing, 8);
  // The readout is laid out first, then the quip column takes the rest before the spacer does.
  View bottomRow = ui::HStack({photoTemperatureReadout(entry.temperature, 54, 39, tint, 2), ui::Spacer(0),
                               trailing.layoutPriority(1)},
                              ui::VerticalAlignment::bottom, 16);
  // The rows sit at the top and bottom edges, over the two scrims.
  return ui::VStack({topRow, ui::Spacer(), bottomRow}, ui::HorizontalAlignment::center, 0)
      .padding(20)
      .containerBackground(SuperCuteBackdrop{entry.customCatImage, theme, Scrim{0.42, 0.24}, Scrim{0.7, 0.4}, false});
}

}  // namespace purrcast
