// The control as the control centre draws it: a round symbol badge, the title and the text line.
#include "control/weather_widget_control.h"

namespace purrcast {

using ui::Color;
using ui::Font;
using ui::FontWeight;
using ui::View;

View controlView(const WeatherWidgetControl::Value& value) {
  const ControlButtonLabel label = controlButtonLabel(value);
  View badge = ui::SystemImage(label.symbolName)
                   .font(Font::system(19, FontWeight::semibold))
                   .foregroundColor(Color::white())
                   .frame(42, 42)
                   .background(ui::Circle().fill(Color::white(0.2)));
  // The text line is one line at its size when it fits; a longer one takes a second line (and
  // shrinks a little) rather than lose its end, so a headline's minutes stay whole.
  const auto textLine = [&label](int lines, double minimumScale) {
    return ui::Text(label.text)
        .font(Font::system(11, FontWeight::medium))
        .foregroundColor(Color::white(0.72))
        .lineLimit(lines)
        .minimumScaleFactor(minimumScale);
  };
  View texts = ui::VStack({ui::Text(label.title)
                               .font(Font::system(17, FontWeight::semibold))
                               .foregroundColor(Color::white())
                               .lineLimit(1)
                               .minimumScaleFactor(0.7),
                           ui::ViewThatFits({textLine(1, 1), textLine(2, 0.8)}, ui::Axes::horizontal)},
                          ui::HorizontalAlignment::leading, 1)
                   // Every point beside the badge is the texts'.
                   .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .alignment = ui::Alignment::leading});
  return ui::HStack({badge, texts}, ui::VerticalAlignment::center, 9)
      .padding(ui::EdgeInsets{0, 14, 0, 12})
      .accessibilityLabel(label.title + ", " + label.text)
      .containerBackground(ui::LinearGradient{
          ui::Gradient(std::vector<Color>{Color::rgb(0.24, 0.25, 0.3, 0.92), Color::rgb(0.13, 0.14, 0.17, 0.92)}),
          ui::UnitPoint::top, ui::UnitPoint::bottom});
}

}  // namespace purrcast
