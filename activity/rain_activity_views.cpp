// The rain activity's banner on the lock screen and its Dynamic Island regions.
#include "activity/live_activity.h"

namespace purrcast {

using ui::Color;
using ui::Font;
using ui::FontDesign;
using ui::FontWeight;
using ui::View;

namespace {

Font monospaced(double size) { return Font::system(size, FontWeight::regular, FontDesign::monospaced); }

View caption(std::string text, double size, double minimumScale) {
  return ui::Text(std::move(text))
      .font(Font::system(size))
      .foregroundColor(Color::white(0.65))
      .lineLimit(1)
      .minimumScaleFactor(legibleScale(size, minimumScale));
}

// The header line in one size, the largest from its design size down to the smallest that holds
// it whole; past that the place gives way, cut at the smallest size, and the temperature and the
// wet minutes stay whole.
View headerLine(const WeatherWidgetAttributes& attributes, const WeatherWidgetAttributes::ContentState& state) {
  constexpr double kDesignSize = 10;
  const std::string place = activityHeaderPlace(attributes);
  const std::string readings = activityHeaderReadings(state);
  std::vector<View> choices;
  for (double size = kDesignSize; size >= kSmallestActivityText; size -= 1) {
    choices.push_back(ui::Text(place + readings).font(Font::system(size)).lineLimit(1));
  }
  choices.push_back(ui::HStack({ui::Text(place).lineLimit(1),
                                ui::Text(readings).lineLimit(1).fixedSize(true, false).layoutPriority(1)},
                               ui::VerticalAlignment::firstTextBaseline, 0)
                        .font(Font::system(kSmallestActivityText)));
  return ui::ViewThatFits(std::move(choices), ui::Axes::horizontal).foregroundColor(Color::white(0.65));
}

// A clock keeps its whole width: it never wraps, and nothing squeezes it.
View wholeCountdown(Date eventDate, double size, Color tint) {
  return EventCountdown{eventDate, monospaced(size), tint}.body().lineLimit(1).fixedSize(true, false);
}

// The banner's own background: the system's tint, the kind's glow and its outline.
View bannerBackground(const ActivityColors& colors) {
  ui::LinearGradient glow{ui::Gradient(std::vector<Color>{colors.primary.withOpacity(0.34),
                                                          colors.secondary.withOpacity(0.16), Color::clear()})};
  ui::LinearGradient outline{ui::Gradient(std::vector<Color>{colors.primary, colors.primary.withOpacity(0.25),
                                                             colors.secondary, colors.primary.withOpacity(0.9)})};
  const double corner = ui::familyMetrics(ui::WidgetFamily::activityBanner).cornerRadius;
  return ui::ZStack({ui::ColorView(Color::black(0.62)), ui::ColorView(glow),
                     ui::RoundedRectangle(corner).stroke(outline, 3)});
}

View forceDarkScheme(const View& view) {
  return view.transformEnvironment([](ui::Environment& environment) { environment.colorScheme = ui::ColorScheme::dark; });
}

// Reads the scheme once and hands the colours to the builder.
template <class Builder>
View withColors(const std::string& typeLabel, Builder builder) {
  return ui::EnvironmentReader([typeLabel, builder](const ui::Environment& environment) {
    return builder(activityColors(typeLabel, environment.colorScheme));
  });
}

}  // namespace

View RainActivityLockScreenView::body() const {
  const auto& attributes = context.attributes;
  const auto& state = context.state;
  return withColors(state.typeLabel, [attributes, state](const ActivityColors& colors) {
    ui::LinearGradient tileFill{ui::Gradient(std::vector<Color>{colors.primary.withOpacity(0.22),
                                                                colors.secondary.withOpacity(0.1)})};
    View tile = PrecipGlyph{state.typeLabel, state.peakBand, 34}.body().padding(7).background(
        ui::RoundedRectangle(10).fill(tileFill).stroke(colors.primary.withOpacity(0.35), 1));

    View details = ui::VStack(
        {ui::Text(state.headline)
             .font(monospaced(15))
             .foregroundColor(colors.primary)
             .lineLimit(1)
             // Shrinks as the design asks and, on a narrow screen, on to the smallest size
             // rather than lose its minutes.
             .minimumScaleFactor(kSmallestActivityText / 15),
         headerLine(attributes, state),
         ArrivalTimeline{state.windowStart, state.eventDate, colors.primary, colors.secondary, arrivalLabel(state), 8}.body()},
        ui::HorizontalAlignment::leading, 5)
                       // Every line at its own height (the banner grows to hold them); the texts
                       // and the bar take the room first, the spacer only keeps them apart.
                       .fixedSize(false, true)
                       .layoutPriority(1);

    View countdown = wholeCountdown(state.eventDate, 22, Color::white())
                         .frame(ui::FlexibleFrame{.minWidth = 62, .alignment = ui::Alignment::trailing});

    // One accessibility element: the label speaks for the children, which are hidden.
    return ui::HStack({tile, details, ui::Spacer(4), countdown}, ui::VerticalAlignment::center, 12)
        .accessibilityHidden()
        .padding(ui::Edges::horizontal, 16)
        .padding(ui::Edges::vertical, 12)
        .accessibilityLabel(activityAccessibilityLabel(attributes, state))
        .containerBackground(bannerBackground(colors));
  });
}

View WeatherWidgetLiveActivity::lockScreen(const ActivityViewContext& context) {
  return RainActivityLockScreenView{context}.body();
}

DynamicIslandDescription WeatherWidgetLiveActivity::dynamicIsland(const ActivityViewContext& context) {
  const auto& attributes = context.attributes;
  const auto& state = context.state;
  // The island is always dark.
  const ActivityColors colors = activityColors(state.typeLabel, ui::ColorScheme::dark);
  DynamicIslandDescription island;

  // Each region keeps its own height: its texts never shrink to fit one.
  island.expandedLeading = forceDarkScheme(
      ui::HStack({PrecipGlyph{state.typeLabel, state.peakBand, 26}.body(),
                  ui::VStack({ui::Text(std::to_string(state.temperatureCelsius) + "°")
                                  .font(monospaced(24))
                                  .foregroundColor(Color::white())
                                  .lineLimit(1)
                                  .fixedSize(true, false),
                              caption(activityHeaderPlace(attributes), 9, 0.6)},
                             ui::HorizontalAlignment::leading, 2)},
                 ui::VerticalAlignment::center, 8)
          .fixedSize(false, true));

  island.expandedTrailing = forceDarkScheme(
      ui::VStack({wholeCountdown(state.eventDate, 26, colors.primary), caption(untilCaption(state), 9, 0.6)},
                 ui::HorizontalAlignment::trailing, 2)
          .fixedSize(true, true));

  island.expandedBottom = forceDarkScheme(
      ui::VStack({ArrivalTimeline{state.windowStart, state.eventDate, colors.primary, colors.secondary, arrivalLabel(state), 8}.body(),
                  ui::Text(unicodeUpperCased(state.headline))
                      .font(monospaced(11))
                      .foregroundColor(colors.primary)
                      .lineLimit(1)
                      .minimumScaleFactor(legibleScale(11, 0.6))},
                 ui::HorizontalAlignment::center, 6)
          .fixedSize(false, true));

  island.compactLeading = forceDarkScheme(PrecipGlyph{state.typeLabel, state.peakBand, 18}.body());
  // At most 46 points wide: a long countdown ("100:00") stays on one line and shrinks to fit.
  island.compactTrailing = forceDarkScheme(EventCountdown{state.eventDate, monospaced(13), colors.primary}
                                               .body()
                                               .lineLimit(1)
                                               .minimumScaleFactor(legibleScale(13, 0))
                                               .frame(ui::FlexibleFrame{.maxWidth = 46}));
  island.minimal = forceDarkScheme(PrecipGlyph{state.typeLabel, state.peakBand, 16}.body());
  island.keylineTint = colors.primary;
  island.widgetURL = std::string(kActivityWidgetURL);
  return island;
}

View activityPresentationView(const WeatherWidgetAttributes& attributes, const WeatherWidgetAttributes::ContentState& state,
                              ActivityPresentation presentation) {
  const ActivityViewContext context{attributes, state};
  if (presentation == ActivityPresentation::lockScreen) return WeatherWidgetLiveActivity::lockScreen(context);

  const DynamicIslandDescription island = WeatherWidgetLiveActivity::dynamicIsland(context);
  const View black = ui::ColorView(Color::black());
  switch (presentation) {
    case ActivityPresentation::expanded:
      // Leading and trailing flank the camera at the top; the bottom region spans the width.
      // The leading region takes the room before the space beside the camera does.
      return ui::VStack({ui::HStack({island.expandedLeading.layoutPriority(1), ui::Spacer(), island.expandedTrailing},
                                    ui::VerticalAlignment::top, 8),
                         island.expandedBottom},
                        ui::HorizontalAlignment::center, 10)
          .padding(ui::EdgeInsets{16, 22, 16, 22})
          .containerBackground(black);
    case ActivityPresentation::compact:
      return ui::HStack({island.compactLeading.frame(36, 36.67), ui::Spacer(), island.compactTrailing},
                        ui::VerticalAlignment::center, 0)
          .padding(ui::Edges::horizontal, 8)
          .containerBackground(ui::Capsule().fill(Color::black()));
    case ActivityPresentation::compactLeading:
      return island.compactLeading.containerBackground(black);
    case ActivityPresentation::compactTrailing:
      return island.compactTrailing.containerBackground(black);
    case ActivityPresentation::minimal:
      return island.minimal.containerBackground(black);
    case ActivityPresentation::lockScreen:
      break;
  }
  return WeatherWidgetLiveActivity::lockScreen(context);
}

nlohmann::json activityConfigurationJson(const WeatherWidgetAttributes& attributes,
                                         const WeatherWidgetAttributes::ContentState& state) {
  const DynamicIslandDescription island = WeatherWidgetLiveActivity::dynamicIsland({attributes, state});
  const auto& tint = island.keylineTint;
  return nlohmann::json{{"kind", std::string(WeatherWidgetLiveActivity::kind)},
                        {"widgetURL", island.widgetURL},
                        {"keylineTint", {{"red", tint.red}, {"green", tint.green}, {"blue", tint.blue}, {"opacity", tint.opacity}}}};
}

}  // namespace purrcast
