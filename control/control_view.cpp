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
  View texts = ui::VStack({ui::Text(label.title)
                               .font(Font::system(17, FontWeight::semibold))
                               .foregroundColor(Color::white())
                               .lineLimit(1)
                               .minimumScaleFactor(0.7),
                           ui::Text(label.text)
                               .font(Font::system(11, FontWeight::medium))
                               .foregroundColor(Color::white(0.72))
                               .lineLimit(2)
                               .minimumScaleFactor(0.8)},
                          ui::HorizontalAlignment::leading, 1)
                   .layoutPriority(1);  // the texts take the room before the trailing space
  return ui::HStack({badge, texts, ui::Spacer(0)}, ui::VerticalAlignment::center, 9)
      .padding(ui::EdgeInsets{0, 14, 0, 12})
      .accessibilityLabel(label.title + ", " + label.text)
      .containerBackground(ui::LinearGradient{
          ui::Gradient(std::vector<Color>{Color::rgb(0.24, 0.25, 0.3, 0.92), Color::rgb(0.13, 0.14, 0.17, 0.92)}),
          ui::UnitPoint::top, ui::UnitPoint::bottom});
}

}  // namespace purrcast
