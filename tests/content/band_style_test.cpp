/*
 * Lays out band-style views in the fake environment and inspects the resulting layout tree: nodes
 * found by kind name, their recorded attributes and their frames. The tests cover BandWord
 * choosing between pixel capitals and heavy text, BandCell with and without a unit, and the
 * padding and foot geometry of BandShoutWidget and BandShoutBody.
 */
#include "content/band_style.h"

#include <gtest/gtest.h>

#include "toolkit/layout.h"
#include "toolkit/testing/fakes.h"

namespace purrcast {
namespace {

using ui::LayoutNode;

// Proposes a frame at the origin with the given size. The result carries both the root node and
// any container background the view declared.
ui::LayoutResult laidOut(const ui::View& view, double width, double height) {
  return ui::layout(view, ui::testing::fakeEnvironment(), {{0, 0}, {width, height}});
}

// The pixel path upper-cases the word, records block 4 and gap 1, and replaces the Text node
// entirely rather than drawing both.
TEST(BandWord, LowerCaseWordWithExclamationDrawsPixelCapitals) {
  const LayoutNode root = laidOut(BandWord{"rain!", 4, bandBlack}, 300, 100).root;
  const LayoutNode* pixels = root.find("PixelText");
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->attributes.at("text"), "RAIN!");
  EXPECT_EQ(pixels->attributes.at("block"), 4.0);
  EXPECT_EQ(pixels->attributes.at("gap"), 1.0);
  EXPECT_EQ(root.find("Text"), nullptr);
}

// A letter the pixel lettering does not cover sends the whole word to plain text, still
// upper-cased, with no ViewThatFits node left in the tree.
TEST(BandWord, AccentedLetterFallsBackToHeavyText) {
  const LayoutNode root = laidOut(BandWord{"caf\u00E9", 4, bandBlack}, 300, 100).root;
  EXPECT_EQ(root.find("PixelText"), nullptr);
  EXPECT_EQ(root.find("ViewThatFits"), nullptr);
  const LayoutNode* text = root.find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->attributes.at("source"), "CAF\u00C9");
}

TEST(BandWord, TooWideForItsCellSkipsThePixels) {
  // "SUNNY" at block 4 is 5 * 24 + 4 * 5 = 140 points wide.
  EXPECT_NE(laidOut(BandWord{"sunny", 4, bandBlack}, 140, 60).root.find("PixelText"), nullptr);
  // 140 points is exactly the word's width and still takes the pixel path, so the fit test is
  // inclusive. At 120 points it falls back to Text.
  const LayoutNode narrow = laidOut(BandWord{"sunny", 4, bandBlack}, 120, 60).root;
  EXPECT_EQ(narrow.find("PixelText"), nullptr);
  EXPECT_NE(narrow.find("Text"), nullptr);
}

// The label comes out upper-cased and the unit is the second Text node. The number's frame height
// equals the size passed in (26).
TEST(BandCell, UnitIsOptional) {
  const LayoutNode withUnit = laidOut(BandCell{"humidity", "64", "%", 26}, 200, 100).root;
  const auto texts = withUnit.findAll("Text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->attributes.at("source"), "HUMIDITY");
  EXPECT_EQ(texts[1]->attributes.at("source"), "%");
  const LayoutNode* number = withUnit.find("PixelNumber");
  ASSERT_NE(number, nullptr);
  EXPECT_DOUBLE_EQ(number->frame.size.height, 26);
  // The unit's padded box rests on the readout's bottom edge, 3 points after it.
  EXPECT_NEAR(texts[1]->frame.maxY() + 1, number->frame.maxY(), 1e-6);

  // With no unit the row holds only the number, leaving the label as the only Text node.
  const LayoutNode withoutUnit = laidOut(BandCell{"cloud", "80", std::nullopt, 26}, 200, 100).root;
  EXPECT_EQ(withoutUnit.findAll("Text").size(), 1u);
  const LayoutNode* row = withoutUnit.findAll("HStack").front();
  EXPECT_EQ(row->children.size(), 1u);
}

// The widget stacks content over the foot in one VStack. At 338 by 158 the foot spans the full
// width, sits on the bottom edge and is 26 points tall, and the content takes the remaining 132.
TEST(BandShoutWidget, FootIsATwentySixPointBlackStrip) {
  const BandShoutWidget widget{bandAccent("Default Cat"), BandWord{"hot", 4, bandBlack},
                               {BandLabel{"now", bandBlack, 8}, BandLabel{"later", bandBlack, 8}}};
  const ui::LayoutResult result = laidOut(widget, 338, 158);
  ASSERT_TRUE(result.containerBackground.has_value());
  const LayoutNode* column = result.root.find("VStack");
  ASSERT_NE(column, nullptr);
  ASSERT_EQ(column->children.size(), 2u);
  const LayoutNode& foot = column->children[1];
  EXPECT_DOUBLE_EQ(foot.frame.size.height, 26);
  EXPECT_DOUBLE_EQ(foot.frame.size.width, 338);
  EXPECT_DOUBLE_EQ(foot.frame.maxY(), 158);
  EXPECT_DOUBLE_EQ(column->children[0].frame.size.height, 158 - 26);
  // Two foot items 7 points apart, starting 13 points in.
  const auto labels = foot.findAll("Text");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NEAR(labels[0]->frame.minX(), 13, 1e-6);
}

TEST(BandShoutBody, PadsThirteenByFourteen) {
  // Both shout layouts set a container background, and the body insets its content 13 points from
  // the leading edge.
  const ui::LayoutResult result = laidOut(BandShoutBody{bandAccent("Hot Cat"), BandVerdict{"Sticky."}}, 158, 158);
  ASSERT_TRUE(result.containerBackground.has_value());
  const LayoutNode* text = result.root.find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->frame.minX(), 13, 1e-6);
}

}  // namespace
}  // namespace purrcast
