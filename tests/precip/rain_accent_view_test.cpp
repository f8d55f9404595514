// The rain accent: the droplet's pixels, the texts and bars each size lays out, and golden
// images of every size on both backgrounds (PURRCAST_RECORD_GOLDENS=1 records them).
#include <gtest/gtest.h>

#include "precip/rain_accent_view.h"
#include "toolkit/render.h"
#include "toolkit/testing/golden.h"

namespace purrcast::precip {
namespace {

using ui::View;
using Timing = WidgetRainReading::Timing;

// Directory of the golden images, set at compile time by the PURRCAST_PRECIP_GOLDENS macro; the
// two golden tests join a file name to it.
const std::filesystem::path kGoldens = PURRCAST_PRECIP_GOLDENS;

// Builds a render request for a bare canvas of the given size in points at the given pixel scale.
// With content margins off and a white default background, every pixel the view leaves unpainted
// stays white, which the droplet test relies on when it checks that unfilled cells are light.
ui::RenderRequest requestFor(ui::Size size, double scale) {
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::accessoryRectangular;  // no margins, no corner clip
  request.size = size;
  request.scale = scale;
  request.contentMarginsDisabled = true;
  request.defaultContainerBackground = ui::Paint{ui::Color::white()};
  request.services = ui::defaultServices();
  return request;
}

// A reading with 60 minute bands: dry, then light, moderate and heavy rain.
WidgetRainReading bucketedReading() {
  // Minutes 0 to 11 stay at band 0. From minute 12 the band is 1 + (minute / 12) % 3, so minutes
  // 12–23 get 2, 24–35 get 3, 36–47 get 1 and 48–59 get 2. bucketSummary then folds the 60 bands
  // into 20 three-minute buckets.
  std::vector<int> bands(60, 0);
  for (int minute = 12; minute < 60; ++minute) bands[static_cast<std::size_t>(minute)] = 1 + (minute / 12) % 3;
  WidgetRainReading reading;
  reading.timing = Timing::startsIn(12);
  reading.chancePercent = 0;
  reading.typeLabel = "Rain";
  reading.peakIntensity = 8.1;
  reading.buckets = bucketSummary(bands);
  return reading;
}

// A reading with no nowcast timing, only a 46 percent chance of snow, so each size has to fall
// back to its chance text.
WidgetRainReading snowChanceReading() {
  WidgetRainReading reading;
  reading.timing = Timing::chanceOnly();
  reading.chancePercent = 46;
  reading.typeLabel = "Snow";
  return reading;
}

// Lays the view out at scale 1 and returns the "source" attribute of every Text node, in the order
// findAll yields them. A Text without that attribute contributes an empty string.
std::vector<std::string> textsOf(const View& view, ui::Size size = {200, 60}) {
  const auto layout = ui::layoutWidget(view, requestFor(size, 1));
  std::vector<std::string> texts;
  for (const auto* node : layout.content.root.findAll("Text")) texts.push_back(node->attributes.value("source", ""));
  return texts;
}

TEST(PixelDroplet, FillsExactlyTheBitmapCells) {
  // The frame gives one point per bitmap cell, 5 columns by 7 rows, so at scale 1 each cell is
  // exactly one pixel.
  const View view = PixelDroplet().fill(ui::Color::black()).frame(5, 7);
  const auto image = ui::renderToImage(view, requestFor({5, 7}, 1));
  ASSERT_EQ(image.bitmap.width, 5);
  ASSERT_EQ(image.bitmap.height, 7);
  const char* rows[] = {"00100", "00100", "01110", "01110", "11111", "11111", "01110"};
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      // Pixels are packed integers, row-major, with red in bits 16–23. Filled cells must be near
      // black (red below 32) and empty cells near the white background (red above 223), which
      // leaves room for antialiasing.
      const auto pixel = image.bitmap.pixels[static_cast<std::size_t>(y * 5 + x)];
      const int red = static_cast<int>((pixel >> 16) & 0xFF);
      if (rows[y][x] == '1') {
        EXPECT_LT(red, 32) << x << "," << y;
      } else {
        EXPECT_GT(red, 223) << x << "," << y;
      }
    }
  }
}

TEST(PixelDroplet, OneRectanglePerRunOfCells) {
  // A 10 by 14 rect gives 2 points per cell. The path should have one subpath per horizontal run
  // of filled cells. Each of the 7 bitmap rows holds exactly one run, so 7 move verbs are
  // expected. The full-width rows 4 and 5, plus the top and bottom rows, make the bounds equal the
  // whole rect.
  const ui::Path path = pixelDropletPath(ui::Rect{{10, 20}, {10, 14}});
  int rectangles = 0;
  for (const auto& element : path.elements()) rectangles += element.verb == ui::Path::Verb::move ? 1 : 0;
  EXPECT_EQ(rectangles, 7);
  const ui::Rect bounds = path.bounds();
  EXPECT_EQ(bounds.origin, (ui::Point{10, 20}));
  EXPECT_EQ(bounds.size, (ui::Size{10, 14}));
}

TEST(RainBand, PaletteClampsTheBand) {
  // Bands below 0 clamp to the dry height of 2, bands above 3 clamp to the heavy height of 14, and
  // each band in between adds 4 points.
  EXPECT_EQ(rainBandHeight(-1), 2);
  EXPECT_EQ(rainBandHeight(0), 2);
  EXPECT_EQ(rainBandHeight(1), 6);
  EXPECT_EQ(rainBandHeight(2), 10);
  EXPECT_EQ(rainBandHeight(3), 14);
  EXPECT_EQ(rainBandHeight(9), 14);
  EXPECT_EQ(rainBandColor(3), ui::Color::rgb(0.64, 0.36, 0.94));
  EXPECT_EQ(rainBandColor(0), ui::Color::white(0.22));
}

TEST(RainAccentView, TextsOfEachSize) {
  using Size = RainAccentView::Size;
  using Background = RainAccentView::Background;
  const auto bucketed = bucketedReading();
  // Small shows the short text, medium the medium text, and large the sentence plus the NOW, +30
  // and +60 axis labels under the bar chart.
  EXPECT_EQ(textsOf(RainAccentView{bucketed, std::nullopt, Size::small, Background::panel}.body()),
            std::vector<std::string>{"12M"});
  EXPECT_EQ(textsOf(RainAccentView{bucketed, std::nullopt, Size::medium, Background::panel}.body()),
            std::vector<std::string>{"12 MIN"});
  EXPECT_EQ(textsOf(RainAccentView{bucketed, std::nullopt, Size::large, Background::panel}.body()),
            (std::vector<std::string>{"Rain in 12 min", "NOW", "+30", "+60"}));

  // Without buckets there is no chart to draw, so medium and large both fall back to the
  // type-and-chance text. The reading has chance 0, which gives "RAIN 0%".
  auto unbucketed = bucketed;
  unbucketed.buckets.reset();
  for (const auto size : {Size::medium, Size::large}) {
    EXPECT_EQ(textsOf(RainAccentView{unbucketed, std::nullopt, size, Background::photo}.body()),
              std::vector<std::string>{"RAIN 0%"});
  }
  EXPECT_EQ(textsOf(RainAccentView{snowChanceReading(), std::nullopt, Size::small, Background::photo}.body()),
            std::vector<std::string>{"46%"});
}

TEST(RainAccentView, BarChartIsTwentyBarsOnOneBaseline) {
  const auto reading = bucketedReading();
  const View chart = RainBarChart(*reading.buckets);
  // At scale 2 the 5.5 point pitch is 11 whole pixels, so the bar positions can be compared
  // exactly with EXPECT_DOUBLE_EQ.
  const auto layout = ui::layoutWidget(chart, requestFor({200, 40}, 2));  // half points representable
  const auto bars = layout.content.root.findAll("Rectangle");
  ASSERT_EQ(bars.size(), 20U);
  const double left = bars.front()->frame.minX();
  const double bottom = bars.front()->frame.origin.y + bars.front()->frame.size.height;
  for (std::size_t index = 0; index < bars.size(); ++index) {
    const auto& frame = bars[index]->frame;
    EXPECT_DOUBLE_EQ(frame.size.width, 4);
    // Bar heights follow the bucket bands. For example, bucket 4 covers minutes 12–14, which are
    // band 2, so that bar is 10 points high.
    EXPECT_DOUBLE_EQ(frame.size.height, rainBandHeight((*reading.buckets)[index]));
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, bottom);
    // Bars are 4 points wide with a 1.5 point gap between them, giving a pitch of 5.5 points.
    EXPECT_DOUBLE_EQ(frame.minX(), left + 5.5 * static_cast<double>(index));
  }
  // The last bar starts at 19 × 5.5 = 104.5 and ends 4 points later, at 108.5 from the first bar's
  // left edge.
  EXPECT_DOUBLE_EQ(bars.back()->frame.minX() + 4 - left, 108.5);
}

TEST(RainAccentView, TintFollowsTheBackground) {
  RainAccentView view{snowChanceReading(), std::string("pink"), RainAccentView::Size::small,
                      RainAccentView::Background::photo};
  // On a photo, a set theme picks the tint; "pink" gives this colour.
  EXPECT_EQ(view.tint(), ui::Color::rgb(1.0, 0.6, 0.8));
  view.widgetTheme.reset();
  // On a photo with no theme, the tint is orange.
  EXPECT_EQ(view.tint(), ui::Color::rgb(1.0, 0.5, 0.0));
  view.background = RainAccentView::Background::panel;
  // On a panel with no theme, the tint is white.
  EXPECT_EQ(view.tint(), ui::Color::white());
}

// Every size of three readings on one background: rows small, medium, large.
View accentSheet(RainAccentView::Background background, std::optional<std::string> theme, const ui::Paint& backdrop) {
  // Three readings per row: starts in 12 minutes with buckets, falling with buckets, and chance
  // only with no buckets.
  auto falling = bucketedReading();
  falling.timing = Timing::falling();
  falling.typeLabel = "Wintry mix";
  const std::vector<WidgetRainReading> readings = {bucketedReading(), falling, snowChanceReading()};
  std::vector<View> rows;
  for (const auto size : {RainAccentView::Size::small, RainAccentView::Size::medium, RainAccentView::Size::large}) {
    std::vector<View> cells;
    for (const auto& reading : readings) {
      // Each cell is at least 130 by 44 and leading-aligned. Three cells plus two 8-point gaps
      // plus 10 points of padding on each side come to 426 by 168 at minimum size, which fits the
      // 440 by 190 canvas the golden tests render.
      cells.push_back(RainAccentView{reading, theme, size, background}.body().frame(
          ui::FlexibleFrame{.minWidth = 130, .minHeight = 44, .alignment = ui::Alignment::leading}));
    }
    rows.push_back(ui::HStack(cells, ui::VerticalAlignment::center, 8));
  }
  return ui::VStack(rows, ui::HorizontalAlignment::leading, 8)
      .padding(10)
      .frame(ui::FlexibleFrame{.maxWidth = ui::kInfinity, .maxHeight = ui::kInfinity, .alignment = ui::Alignment::topLeading})
      .background(backdrop);
}

TEST(RainAccentGoldens, EverySizeOnAPanel) {
  const View sheet = accentSheet(RainAccentView::Background::panel, std::nullopt,
                                 ui::Paint{ui::Color::rgb(0.12, 0.13, 0.2)});
  // Rendered at scale 2, so the golden image is 880 by 380 pixels.
  ui::testing::expectMatchesGolden(ui::renderToImage(sheet, requestFor({440, 190}, 2)),
                                   kGoldens / "rain-accent-panel.png");
}

TEST(RainAccentGoldens, EverySizeOnAPhotoWithTheThemeAccent) {
  // The photo background with a theme set exercises the themed tint on the photo backdrop colour.
  const View sheet = accentSheet(RainAccentView::Background::photo, std::string("neonGreen"),
                                 ui::Paint{ui::Color::rgb(0.45, 0.5, 0.55)});
  ui::testing::expectMatchesGolden(ui::renderToImage(sheet, requestFor({440, 190}, 2)),
                                   kGoldens / "rain-accent-photo.png");
}

}  // namespace
}  // namespace purrcast::precip
