// The activity's building blocks: the precipitation glyph, the countdown, the progress bar and
// the timeline with its label row.
#include "activity/live_activity.h"
#include "toolkit/text/date_format.h"

namespace purrcast {

using ui::View;

View PrecipGlyph::body() const {
  return ui::EnvironmentReader([glyph = *this](const ui::Environment& environment) {
    // Stretched to the square, nearest neighbour so the pixels stay crisp.
    return ui::Image(precipGlyphAssetName(glyph.typeLabel, glyph.peakBand, environment.colorScheme))
        .resizable()
        .interpolationNone()
        .frame(glyph.size, glyph.size);
  });
}

View EventCountdown::body() const {
  return ui::EnvironmentReader([countdown = *this](const ui::Environment& environment) {
    View text = countdown.eventDate > environment.now
                    ? ui::TimerText(environment.now, countdown.eventDate, ui::TimerTextStyle{true, false})
                    : ui::Text("now");
    return text.font(countdown.font.withMonospacedDigits()).foregroundColor(countdown.tint);
  });
}

View ArrivalProgressBar::body() const {
  if (!(eventDate > windowStart)) return ui::EmptyView();
  // The bar is drawn 3 points high and stretched to the wanted height, as the system bar is.
  ui::ProgressStyle style;
  style.tint = tint;
  style.track = ui::Color::clear();
  style.height = 3;
  const auto outline = ui::RoundedRectangle(1);
  return ui::ProgressView(windowStart, eventDate, style)
      .scaleEffect(1, height / 3)
      .frame(std::nullopt, height)
      .background(ui::RoundedRectangle(1).fill(ui::Color::white(0.14)).stroke(secondary.withOpacity(0.45), 0.5))
      .clipShape(outline)
      .accessibilityHidden();
}

View ArrivalTimeline::body() const {
  return ui::EnvironmentReader([timeline = *this](const ui::Environment& environment) {
    const ui::DateFormatContext dates{environment.locale, environment.timeZone};
    // The labels take the row's room before the space between them does.
    View labels = ui::HStack({ui::Text("NOW").layoutPriority(1), ui::Spacer(4),
                              ui::Text(timeline.arrivalLabel + " " +
                                       ui::formatWithTemplate(timeline.eventDate, "jm", dates))
                                  .layoutPriority(1)})
                      .font(ui::Font::system(8, ui::FontWeight::regular, ui::FontDesign::monospaced))
                      .foregroundColor(ui::Color::white(0.55))
                      .lineLimit(1)
                      .minimumScaleFactor(legibleScale(8, 0.7));
    // Its own height whatever the column offers: the labels never shrink to fit a height.
    return ui::VStack({ArrivalProgressBar{timeline.windowStart, timeline.eventDate, timeline.tint, timeline.secondary,
                                          timeline.barHeight}
                           .body(),
                       labels},
                      ui::HorizontalAlignment::leading, 3)
        .fixedSize(false, true)
        .accessibilityHidden();
  });
}

}  // namespace purrcast
