/*
 * Tests the pixel lettering views through layout and rendering. It checks node sizes and
 * attributes, that all squares go into one filled path, and exact dark pixels in rendered bitmaps.
 * It also checks how a readout steps down through smaller blocks to a plain text fallback as the
 * offered width shrinks. The helpers lay views out in a fixed box of the fake environment, find
 * single nodes by type, and render alone on white at one pixel per point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "pixel/pixel_lettering.h"
#include "toolkit/layout.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/render.h"

namespace purrcast {
namespace {

using ui::LayoutNode;

ui::Environment testEnvironment() {
  return ui::testing::fakeEnvironment();
}

// Lays the view out in a box at the origin, 300 by 100 unless sizes are given, and returns only
// the root node.
LayoutNode laidOut(const ui::View& view, double width = 300, double height = 100) {
  return ui::layout(view, testEnvironment(), {{0, 0}, {width, height}}).root;
}

// The only node of a type, failing the test when it is missing.
const LayoutNode& only(const LayoutNode& root, const std::string& type) {
  const auto found = root.findAll(type);
  EXPECT_EQ(found.size(), 1u) << type;
  // A default node returned when none is found, so a failed count does not end in a null
  // dereference. It is static so the returned reference outlives the call.
  static const LayoutNode missing;
  return found.empty() ? missing : *found.front();
}

TEST(PixelNumberView, TwentyOneDegreesIsFortySixByTwentyFour) {
  const LayoutNode root = laidOut(PixelNumber{"21\u00B0", 4, 1});
  const LayoutNode& number = only(root, "PixelNumber");
  EXPECT_DOUBLE_EQ(number.frame.size.width, 46);
  EXPECT_DOUBLE_EQ(number.frame.size.height, 24);
  EXPECT_EQ(number.attributes.at("text"), "21\u00B0");
  EXPECT_EQ(number.attributes.at("block"), 4.0);
  // The node records its layout inputs as attributes; chosenBlock reads the block back from them.
  EXPECT_EQ(number.attributes.at("gap"), 1.0);
  const LayoutNode& labelled = only(root, "accessibility");
  EXPECT_EQ(labelled.accessibilityLabel, "21 degrees");
}

TEST(PixelNumberView, AllSquaresAreOnePathFilledOnce) {
  ui::DrawList list;
  ui::DrawRecorder recorder(list, ui::ColorScheme::light);
  ui::appendDrawCommands(laidOut(PixelNumber{"21\u00B0", 4, 1}.body().foregroundColor(ui::Color::black())), recorder);
  int fills = 0;
  for (const ui::DrawCommand& command : list.commands) {
    if (const auto* fill = std::get_if<ui::FillPathCommand>(&command.command)) {
      ++fills;
      // 11 + 8 + 8 squares, each a closed rectangle.
      const auto& elements = fill->path.elements();
      // Each square's rectangle begins with one move, so 27 moves mean all 27 squares are in the
      // one path.
      EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                              [](const ui::Path::Element& e) { return e.verb == ui::Path::Verb::move; }),
                27);
      EXPECT_EQ(std::get<ui::Color>(fill->paint), ui::Color::black());
    }
  }
  // One fill for the whole view, not one per square.
  EXPECT_EQ(fills, 1);
}

// Renders a view alone on a white widget at one pixel per point, margins off.
ui::RenderedImage renderAlone(const ui::View& view, ui::Size size) {
  ui::RenderRequest request;
  request.size = size;
  request.family = ui::WidgetFamily::accessoryRectangular;  // no corner clip, no margins
  request.scale = 1;
  request.contentMarginsDisabled = true;
  request.defaultContainerBackground = ui::Paint{ui::Color::white()};
  request.services = ui::testing::fakeServices();
  return ui::renderToImage(view, request);
}

bool isDark(const ui::Bitmap& bitmap, int x, int y) {
  // Pixels are stored row by row with red, green and blue in the low 24 bits. Dark means all three
  // channels are below 64, so only near-black pixels count.
  const std::uint32_t pixel = bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)];
  return ((pixel >> 16) & 0xFF) < 64 && ((pixel >> 8) & 0xFF) < 64 && (pixel & 0xFF) < 64;
}

TEST(PixelNumberView, PixelsOfTheDegreeSignAndTheDigits) {
  const ui::View view = PixelNumber{"21\u00B0", 4, 1}.body().foregroundColor(ui::Color::black());
  const ui::RenderedImage image = renderAlone(
      ui::ZStack({view}, ui::Alignment::topLeading).frame(46, 24, ui::Alignment::topLeading), {46, 24});
  const ui::Bitmap& bitmap = image.bitmap;
  ASSERT_EQ(bitmap.width, 46);
  ASSERT_EQ(bitmap.height, 24);
  // "2" row 0 is filled across its three 4-point squares, with gaps at x = 4 and x = 9.
  EXPECT_TRUE(isDark(bitmap, 0, 0));
  EXPECT_TRUE(isDark(bitmap, 3, 3));
  // x = 4 is the 1-point gap after the first 4-point square, so it stays light while x = 5 starts
  // the next square.
  EXPECT_FALSE(isDark(bitmap, 4, 2));
  EXPECT_TRUE(isDark(bitmap, 5, 2));
  // Degree sign: 2-point squares at a 3-point pitch from x = 38; its hollow middle at (41, 3).
  EXPECT_TRUE(isDark(bitmap, 38, 0));
  EXPECT_TRUE(isDark(bitmap, 39, 1));
  EXPECT_FALSE(isDark(bitmap, 40, 0));
  EXPECT_TRUE(isDark(bitmap, 41, 0));
  EXPECT_FALSE(isDark(bitmap, 41, 3));
  EXPECT_TRUE(isDark(bitmap, 45, 7));
  // The third row of the degree sign spans y 6 to 8, so y 9 lies below it.
  EXPECT_FALSE(isDark(bitmap, 44, 9));  // nothing below the degree sign's third row
}

TEST(PixelNumberView, FullStopDotSitsAtTheCursor) {
  const ui::View view = PixelNumber{"3.5", 4, 1}.body().foregroundColor(ui::Color::black());
  const ui::RenderedImage image = renderAlone(view, {42, 24});
  // The cursor after "3" is at 19; the dot fills 19..23 on the bottom row (y 20..24).
  EXPECT_TRUE(isDark(image.bitmap, 19, 21));
  EXPECT_TRUE(isDark(image.bitmap, 22, 23));
  // x = 18 is in the gap before the dot and x = 23 in the gap after it; y = 15 is above the bottom
  // row.
  EXPECT_FALSE(isDark(image.bitmap, 18, 21));
  EXPECT_FALSE(isDark(image.bitmap, 23, 21));
  EXPECT_FALSE(isDark(image.bitmap, 20, 15));
}

TEST(PixelTextView, DrawsCapitalsButKeepsTheLabel) {
  const LayoutNode root = laidOut(PixelText{"rain", 2, 1});
  const LayoutNode& text = only(root, "PixelText");
  // 65 is four 14-point cells with three 3-point separators. The label keeps the original lower
  // case while the squares show capitals.
  EXPECT_DOUBLE_EQ(text.frame.size.width, 65);
  EXPECT_DOUBLE_EQ(text.frame.size.height, 20);
  EXPECT_EQ(only(root, "accessibility").accessibilityLabel, "rain");
}

// The block of the PixelNumber a readout shows when offered `width`, or none for the fallback.
std::optional<double> chosenBlock(const ui::View& readout, double width) {
  const LayoutNode root = laidOut(readout, width, 100);
  if (const LayoutNode* number = root.find("PixelNumber")) return number->attributes.at("block").get<double>();
  return std::nullopt;
}

TEST(PixelReadoutView, OffersFourHeightsThenTheFallbackText) {
  const PixelReadout readout{"72\u00B0", 44, ui::Color::black(), 30};
  // "72°" widths: block 8 gives 87 points, 7 gives 76, 6 gives 65, 5.2 gives 58.6.
  EXPECT_EQ(chosenBlock(readout, 200), 8.0);
  // A width exactly equal to a candidate's width still fits: 87 = 26 + 9 + 26 + 9 + 17 at block 8.
  EXPECT_EQ(chosenBlock(readout, 87), 8.0);
  EXPECT_EQ(chosenBlock(readout, 80), 7.0);
  EXPECT_EQ(chosenBlock(readout, 70), 6.0);
  EXPECT_NEAR(chosenBlock(readout, 60).value_or(0), 5.2, 1e-9);
  // At 40 points not even block 5.2 (58.6 wide) fits, so the plain Text is laid out instead.
  const LayoutNode narrow = laidOut(readout, 40, 100);
  EXPECT_EQ(narrow.find("PixelNumber"), nullptr);
  ASSERT_NE(narrow.find("Text"), nullptr);
  const LayoutNode wide = laidOut(readout, 200, 100);
  const LayoutNode& fits = only(wide, "ViewThatFits");
  // The candidates run from largest to smallest, so index 0 is block 8.
  EXPECT_EQ(fits.attributes.at("chosen"), 0);
}

TEST(PixelReadoutView, WithoutMinimumItIsOneNumberOfExactHeight) {
  const LayoutNode root = laidOut(PixelReadout{"72\u00B0", 44, ui::Color::black(), std::nullopt}, 30, 100);
  // Without a minimum there is one candidate, so no ViewThatFits is built. The number keeps block
  // 8 and height 44 even though its 87 points exceed the 30 offered.
  EXPECT_EQ(root.find("ViewThatFits"), nullptr);
  const LayoutNode& number = only(root, "PixelNumber");
  EXPECT_DOUBLE_EQ(number.frame.size.height, 44);
  EXPECT_EQ(number.attributes.at("block"), 8.0);
}

TEST(PixelReadoutView, ValueWithALetterOrSpaceDrawsTheFallbackText) {
  for (const char* value : {"12 PM", "7A"}) {
    const LayoutNode root = laidOut(PixelReadout{value, 30, ui::Color::black(), 20});
    // Values off the numeric grid skip the pixel number and show Text, while "--" stays on the
    // grid.
    EXPECT_EQ(root.find("PixelNumber"), nullptr) << value;
    ASSERT_NE(root.find("Text"), nullptr) << value;
  }
  const LayoutNode dashes = laidOut(PixelReadout{"--", 30, ui::Color::black(), 20});
  EXPECT_NE(dashes.find("PixelNumber"), nullptr);
}

TEST(PixelReadoutView, EmptyValueIsAnEmptyNumber) {
  const LayoutNode root = laidOut(PixelReadout{"", 24, ui::Color::black(), std::nullopt});
  // An empty value still gives a PixelNumber, of width 0, rather than the fallback.
  EXPECT_DOUBLE_EQ(only(root, "PixelNumber").frame.size.width, 0);
}

TEST(PixelClockReadoutView, DigitsAndSmallTextBottomAlignedFourApart) {
  const LayoutNode root = laidOut(PixelClockReadout{"6:42 AM", 24, ui::Color::black(), std::nullopt}, 300, 100);
  const LayoutNode& stack = only(root, "HStack");
  const LayoutNode& number = only(root, "PixelNumber");
  const LayoutNode& suffix = only(root, "Text");
  EXPECT_EQ(number.attributes.at("text"), "6:42");
  // The suffix starts 4 points after the digits end.
  EXPECT_NEAR(suffix.frame.minX() - number.frame.maxX(), 4, 1e-6);
  // The text's padded box sits on the digits' bottom edge, 2 points of padding under the text.
  EXPECT_NEAR(suffix.frame.maxY() + 2, number.frame.maxY(), 1e-6);
  const auto labelled = root.findAll("accessibility");
  ASSERT_FALSE(labelled.empty());
  // The label keeps the whole "6:42 AM", space included, although the number node holds only
  // "6:42".
  EXPECT_EQ(labelled.front()->accessibilityLabel, "6:42 AM");
  EXPECT_GT(stack.frame.size.width, number.frame.size.width);
}

}  // namespace
}  // namespace purrcast

namespace purrcast {
namespace {

TEST(PixelReadoutView, TinyOrBrokenSizesNeverGiveNegativeFrames) {
  // Sizes too small for a block, zero, negative and NaN must all give frames no smaller than zero.
  for (double size : {2.0, 0.0, -10.0, std::nan("")}) {
    const LayoutNode root = laidOut(PixelReadout{"12", size, ui::Color::black(), std::nullopt});
    const LayoutNode& number = only(root, "PixelNumber");
    EXPECT_GE(number.frame.size.width, 0) << size;
    EXPECT_GE(number.frame.size.height, 0) << size;
  }
}

}  // namespace
}  // namespace purrcast
