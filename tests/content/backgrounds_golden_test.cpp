#include "content/backgrounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/testing/golden.h"

namespace purrcast {
namespace {

using ui::View;

const std::filesystem::path kGoldens = PURRCAST_CONTENT_GOLDEN_DIR;

View inScheme(const View& view, ColorScheme scheme) {
  return view.transformEnvironment([scheme](ui::Environment& environment) { environment.colorScheme = scheme; });
}

View tile(const View& background, double width = 48, double height = 48) { return background.frame(width, height); }

// A contact sheet: rows of tiles, 4 points apart, on white.
ui::RenderedImage renderSheet(const std::vector<std::vector<View>>& rows) {
  std::vector<View> stacked;
  for (const auto& row : rows) stacked.push_back(ui::HStack(row, ui::VerticalAlignment::center, 4));
  const View sheet = ui::VStack(stacked, ui::HorizontalAlignment::leading, 4).padding(4);
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::accessoryRectangular;  // no corner clip, no margins
  request.size = ui::sizeThatFits(sheet, ui::ProposedSize::unspecified(), ui::testing::fakeEnvironment());
  request.scale = 2;
  request.defaultContainerBackground = ui::Paint{ui::Color::white()};
  request.services = ui::testing::fakeServices();
  return ui::renderToImage(sheet, request);
}

const std::vector<std::optional<std::string>> kThemes = {std::nullopt, "pink", "neonGreen", "kawaii", "retro"};

// Rows: standard, pink, neon green, kawaii, retro. Columns: day light, day dark, night light,
// night dark.
TEST(BackgroundGoldens, ThemedWidgetBackground) {
  std::vector<std::vector<View>> rows;
  for (const auto& theme : kThemes) {
    std::vector<View> row;
    for (bool day : {true, false}) {
      for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        row.push_back(inScheme(tile(ThemedWidgetBackground{"sun.max.fill", day, theme}), scheme));
      }
    }
    rows.push_back(row);
  }
  ui::testing::expectMatchesGolden(renderSheet(rows), kGoldens / "themed-widget-background.png");
}

// Rows as above. Columns: narrow day, narrow night, wide day, wide night.
TEST(BackgroundGoldens, HermesThemedBackground) {
  std::vector<std::vector<View>> rows;
  for (const auto& theme : kThemes) {
    std::vector<View> row;
    for (bool wide : {false, true}) {
      for (bool day : {true, false}) {
        row.push_back(tile(HermesThemedBackground{day, theme, ColorScheme::light, wide}, wide ? 100 : 48, 48));
      }
    }
    rows.push_back(row);
  }
  ui::testing::expectMatchesGolden(renderSheet(rows), kGoldens / "hermes-themed-background.png");
}

// Standard, kawaii, neon green.
TEST(BackgroundGoldens, LazyCatBackground) {
  std::vector<View> row;
  for (const char* theme : {"default", "kawaii", "neonGreen"}) row.push_back(tile(LazyCatBackground{theme}));
  ui::testing::expectMatchesGolden(renderSheet({row}), kGoldens / "lazy-cat-background.png");
}

// Day light, day dark, night light, night dark.
TEST(BackgroundGoldens, PastelDreamscapeBackground) {
  std::vector<View> row;
  for (bool day : {true, false}) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      row.push_back(inScheme(tile(PastelDreamscapeBackground{day}), scheme));
    }
  }
  ui::testing::expectMatchesGolden(renderSheet({row}), kGoldens / "pastel-dreamscape-background.png");
}

// As a container background the gradient covers the whole widget, margins included.
TEST(Backgrounds, FillTheWholeWidgetAsContainerBackground) {
  const View widget = ui::Text("").containerBackground(ThemedWidgetBackground{std::nullopt, true, "pink"});
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::systemSmall;
  request.scale = 1;
  request.services = ui::testing::fakeServices();
  const ui::RenderedImage image = ui::renderToImage(widget, request);
  ASSERT_EQ(image.bitmap.width, 158);
  // Just inside the rounded corner at the top leading edge: pink's first stop (1.0, 0.3, 0.6).
  const std::uint32_t pixel = image.bitmap.pixels[static_cast<std::size_t>(8 * 158 + 8)];
  EXPECT_EQ((pixel >> 24) & 0xFF, 0xFFu);
  EXPECT_GT((pixel >> 16) & 0xFF, 0xF0u);
  EXPECT_LT((pixel >> 8) & 0xFF, 0x60u);
}

}  // namespace
}  // namespace purrcast
