/*
 * Draws the rain accent of a widget: a pixel droplet, a line of rain text and, when minute buckets
 * exist, a bar chart of intensity bands. The droplet is a 5-by-7 bitmap turned into a path scaled
 * to any frame. Bands map to colours and heights through clamping, so any integer is drawable. The
 * body picks its layout from the widget size and falls back to the type-and-chance row when medium
 * or large has no buckets. The tint comes from the background and the widget theme, and every
 * layout gets the same two shadows.
 */
#include "precip/rain_accent_view.h"

#include <algorithm>
#include <array>

#include "content/themes.h"

namespace purrcast::precip {
namespace {

using ui::Color;
using ui::View;

constexpr int kDropletColumns = 5;
constexpr int kDropletRows = 7;
constexpr std::array<const char*, kDropletRows> kDropletBitmap = {"00100", "00100", "01110", "01110",
                                                                   "11111", "11111", "01110"};
constexpr double kBarWidth = 4;
constexpr double kBarSpacing = 1.5;
constexpr double kChartHeight = 14;
// Twenty bars with nineteen gaps between them: 80 + 28.5.
constexpr double kChartWidth = 20 * kBarWidth + 19 * kBarSpacing;  // 108.5

ui::Font accentFont(double size) { return ui::Font{size, ui::FontWeight::regular, ui::FontDesign::monospaced}; }

// One point per bitmap cell.
View droplet(const Color& tint) { return PixelDroplet().fill(tint).frame(5, 7); }

// One line at its full width: the text never wraps or truncates.
View oneLine(const View& text) { return text.lineLimit(1).fixedSize(true, false); }

View typeAndChanceRow(const WidgetRainReading& reading, const Color& tint) {
  return ui::HStack({droplet(tint), ui::Text(reading.typeAndChanceText()).font(accentFont(10)).tracking(1).foregroundColor(tint)},
                    ui::VerticalAlignment::center, 5);
}

View tickRow() {
  const auto tick = [](const char* label) {
    // Spacers push "+30" to the middle and "+60" to the right edge of a twenty-bar-wide row.
    return ui::Text(label).font(accentFont(8)).foregroundColor(Color::white(0.78));
  };
  return ui::HStack({tick("NOW"), ui::Spacer(), tick("+30"), ui::Spacer(), tick("+60")}, ui::VerticalAlignment::center)
      .frame(kChartWidth, std::nullopt)
      .opacity(0.7);
}

}  // namespace

ui::Path pixelDropletPath(const ui::Rect& frame) {
  ui::Path path;
  const double cellWidth = frame.size.width / kDropletColumns;
  const double cellHeight = frame.size.height / kDropletRows;
  for (int row = 0; row < kDropletRows; ++row) {
    const std::string_view cells = kDropletBitmap[static_cast<std::size_t>(row)];
    int column = 0;
    while (column < kDropletColumns) {
      if (cells[static_cast<std::size_t>(column)] != '1') {
        ++column;
        continue;
      }
      const int runStart = column;
      while (column < kDropletColumns && cells[static_cast<std::size_t>(column)] == '1') ++column;
      path.addRect(ui::Rect{{frame.origin.x + runStart * cellWidth, frame.origin.y + row * cellHeight},
                            {(column - runStart) * cellWidth, cellHeight}});
    }
  }
  return path;
}

ui::Shape PixelDroplet() { return ui::PathShape(pixelDropletPath, "PixelDroplet"); }

Color rainBandColor(int band) {
  // Out-of-range bands clamp: negatives draw as none and anything above 3 as heavy.
  switch (std::clamp(band, 0, 3)) {
    case 0: return Color::white(0.22);
    case 1: return Color::rgb(0.56, 0.79, 1.0);
    case 2: return Color::rgb(0.25, 0.53, 0.93);
    default: return Color::rgb(0.64, 0.36, 0.94);
  }
}

double rainBandHeight(int band) {
  static constexpr std::array<double, 4> heights = {2, 6, 10, 14};
  // Even band 0 gets a 2-point stub, so a dry minute still shows a bar; 14 matches kChartHeight.
  return heights[static_cast<std::size_t>(std::clamp(band, 0, 3))];
}

View RainBarChart(const std::vector<int>& buckets) {
  std::vector<View> bars;
  bars.reserve(buckets.size());
  for (const int band : buckets) {
    bars.push_back(ui::Rectangle().fill(rainBandColor(band)).frame(kBarWidth, rainBandHeight(band)));
  }
  // One bar per bucket, bottom-aligned inside a fixed 14-point-high frame, so rows stay the same
  // height whatever the bands.
  return ui::HStack(std::move(bars), ui::VerticalAlignment::bottom, kBarSpacing)
      .frame(std::nullopt, kChartHeight, ui::Alignment::bottom);
}

Color RainAccentView::tint() const {
  // The panel background always uses white; other backgrounds follow the theme's accent, or its
  // default when there is no theme.
  if (background == Background::panel) return Color::white();
  return photoWidgetAccentColor(widgetTheme ? std::optional<std::string_view>(*widgetTheme) : std::nullopt);
}

View RainAccentView::body() const {
  const Color color = tint();
  View content;
  switch (size) {
    case Size::small:
      content = ui::HStack({droplet(color), oneLine(ui::Text(reading.shortText()).font(accentFont(11)).foregroundColor(color))},
                           ui::VerticalAlignment::center, 3);
      break;
    case Size::medium:
      // Without buckets there is no chart, so medium and large both show just the type-and-chance
      // row.
      if (!reading.buckets) {
        content = typeAndChanceRow(reading, color);
        break;
      }
      content = ui::VStack(
          {ui::HStack({droplet(color),
                       oneLine(ui::Text(reading.mediumText()).font(accentFont(10)).tracking(1).foregroundColor(color))},
                      ui::VerticalAlignment::center, 5),
           RainBarChart(*reading.buckets)},
          ui::HorizontalAlignment::leading, 3);
      break;
    case Size::large:
      if (!reading.buckets) {
        content = typeAndChanceRow(reading, color);
        break;
      }
      // The sentence is limited to one line but may shrink to 75 percent to fit, unlike the
      // fixed-size lines in the small and medium layouts.
      content = ui::VStack({ui::HStack({droplet(color), ui::Text(reading.sentence())
                                                            .font(accentFont(10))
                                                            .tracking(1.1)
                                                            .lineLimit(1)
                                                            .minimumScaleFactor(0.75)
                                                            .foregroundColor(color)},
                                       ui::VerticalAlignment::center, 5),
                            RainBarChart(*reading.buckets), tickRow()},
                           ui::HorizontalAlignment::leading, 4);
      break;
  }
  // Two stacked dark shadows, the second wider and offset down by one point.
  return content.shadow(Color::black(0.612), 2).shadow(Color::black(0.408), 3.5, 0, 1);
}

}  // namespace purrcast::precip
