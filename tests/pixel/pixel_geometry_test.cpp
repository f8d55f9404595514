/*
 * Tests the geometry that turns numbers and capital text into square blocks. It checks the
 * measured width and height and where each square lands. It also covers the rounded square size of
 * the degree sign, the list of shrinking readout heights and their blocks, which strings fit the
 * numeric grid, how clock strings split into runs, and the spoken labels. Most expected values
 * follow from a block and a gap: a digit is three blocks and two gaps wide, and a text cell is
 * five blocks and four gaps.
 */
#include "pixel/pixel_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace purrcast {
namespace {

// Picks out squares by exact side. This works because the degree sign uses a smaller rounded side
// than the digits: 2 against 4 in the first test.
std::vector<PixelSquare> squaresWithSide(const PixelLettering& lettering, double side) {
  std::vector<PixelSquare> chosen;
  std::copy_if(lettering.squares.begin(), lettering.squares.end(), std::back_inserter(chosen),
               [side](const PixelSquare& square) { return square.side == side; });
  return chosen;
}

TEST(PixelNumberLayout, TwentyOneDegreesAtBlockFour) {
  const PixelLettering lettering = layoutPixelNumber("21\u00B0", 4, 1);
  // Width 46 is two digit advances of 19 plus the degree sign's 2 + 1 + 2 + 1 + 2 = 8. Height 24
  // is five rows of 4 with four gaps of 1.
  EXPECT_DOUBLE_EQ(lettering.width, 46);
  EXPECT_DOUBLE_EQ(lettering.height, 24);
  EXPECT_DOUBLE_EQ(pixelNumberWidth("21\u00B0", 4, 1), 46);
  // The degree sign starts after "2" and "1": two advances of 3*4 + 2*1 + 4 + 1 = 19.
  const std::vector<PixelSquare> degree = squaresWithSide(lettering, 2);
  ASSERT_EQ(degree.size(), 8u);  // 111 101 111
  for (const PixelSquare& square : degree) {
    EXPECT_GE(square.x, 38);
    EXPECT_LE(square.x + square.side, 46);
    EXPECT_LE(square.y + square.side, 9);  // hangs from the top of the line
  }
  EXPECT_EQ(degree.front(), (PixelSquare{38, 0, 2}));
  EXPECT_EQ(degree.back(), (PixelSquare{44, 6, 2}));  // column 2 at a 3-point pitch, row 2
  // "1" (010 110 010 010 111) begins at x = 19.
  EXPECT_NE(std::find(lettering.squares.begin(), lettering.squares.end(), PixelSquare{19, 5, 4}), lettering.squares.end());
  EXPECT_NE(std::find(lettering.squares.begin(), lettering.squares.end(), PixelSquare{24, 0, 4}), lettering.squares.end());
  // 11 squares for "2", 8 for "1" and 8 for the degree sign.
  EXPECT_EQ(lettering.squares.size(), 11u + 8u + 8u);
}

TEST(PixelNumberLayout, DegreeSquaresRoundAndNeverGoBelowTwo) {
  // The degree side is round(block * 0.58) but never below 2. Other characters keep the block
  // unchanged, as the 5.2 case shows.
  EXPECT_DOUBLE_EQ(pixelNumberSquareSize("\u00B0", 10), 6);   // round(5.8)
  EXPECT_DOUBLE_EQ(pixelNumberSquareSize("\u00B0", 4), 2);    // round(2.32)
  EXPECT_DOUBLE_EQ(pixelNumberSquareSize("\u00B0", 1), 2);    // round(0.58) = 1, floored at 2
  EXPECT_DOUBLE_EQ(pixelNumberSquareSize("\u00B0", 6.9), 4);  // round(4.002)
  EXPECT_DOUBLE_EQ(pixelNumberSquareSize("7", 5.2), 5.2);
}

TEST(PixelNumberLayout, FullStopIsOneColumnWithItsDotAtTheCursor) {
  const PixelLettering lettering = layoutPixelNumber("3.5", 4, 1);
  // "3" 14 wide, "." 4 wide, "5" 14 wide, two separators of 5.
  EXPECT_DOUBLE_EQ(lettering.width, 14 + 4 + 14 + 10);
  // The cursor after "3" is 14 + 5 = 19; the dot sits there on the bottom row.
  EXPECT_NE(std::find(lettering.squares.begin(), lettering.squares.end(), PixelSquare{19, 20, 4}),
            lettering.squares.end());
  // "5" starts at 19 + 4 + 5 = 28.
  EXPECT_NE(std::find(lettering.squares.begin(), lettering.squares.end(), PixelSquare{28, 0, 4}),
            lettering.squares.end());
  // Every square stays inside the reported width, so nothing overhangs past the last digit.
  for (const PixelSquare& square : lettering.squares) {
    EXPECT_GE(square.x, 0);
    EXPECT_LE(square.x + square.side, lettering.width);
  }
}

TEST(PixelNumberLayout, UnknownCharacterIsABlankDigitWidth) {
  const PixelLettering withLetter = layoutPixelNumber("1A1", 2, 1);
  const PixelLettering withDigit = layoutPixelNumber("111", 2, 1);
  // An unknown character takes a digit's full advance but draws nothing. So "1A1" matches "111" in
  // width and in its last square, with only the 8 squares of each "1".
  EXPECT_DOUBLE_EQ(withLetter.width, withDigit.width);
  EXPECT_EQ(withLetter.squares.size(), 2 * 8u);
  EXPECT_EQ(withLetter.squares.back().x, withDigit.squares.back().x);
}

TEST(PixelNumberLayout, EmptyTextHasNoWidthButItsHeight) {
  const PixelLettering lettering = layoutPixelNumber("", 3, 1);
  // With no characters there is no advance and no separator. The height is still five rows of 3
  // plus four gaps of 1.
  EXPECT_DOUBLE_EQ(lettering.width, 0);
  EXPECT_DOUBLE_EQ(lettering.height, 19);
  EXPECT_TRUE(lettering.squares.empty());
}

TEST(PixelTextLayout, UpperCasesAndUsesFixedCells) {
  const PixelLettering lettering = layoutPixelText("rain", 2, 1);
  // Each cell is 5 * 2 + 4 * 1 = 14 wide. Cells are 3 apart (block plus gap), with no separator
  // after the last one.
  EXPECT_DOUBLE_EQ(lettering.width, 4 * (10 + 4) + 3 * 3);
  EXPECT_DOUBLE_EQ(lettering.height, 7 * 2 + 6);
  EXPECT_DOUBLE_EQ(pixelTextWidth("rain", 2, 1), lettering.width);
  // Lower case is drawn with the capital glyphs, so both spellings give the same number of
  // squares.
  EXPECT_EQ(lettering.squares.size(), layoutPixelText("RAIN", 2, 1).squares.size());
  // "R" row 0 is 11110: squares at columns 0..3; the advance is 6*2 + 5 = 17.
  EXPECT_EQ(lettering.squares.front(), (PixelSquare{0, 0, 2}));
  // "N" (index 3) row 6 ends with its rightmost column: x = 51 + 4 * 3.
  EXPECT_EQ(lettering.squares.back(), (PixelSquare{63, 18, 2}));
}

TEST(PixelTextLayout, MissingCharacterLeavesABlankCell) {
  const PixelLettering accented = layoutPixelText("\u00E9A", 1, 1);  // É is not in the set
  const PixelLettering plain = layoutPixelText("A", 1, 1);
  // At block 1 and gap 1, each cell is 9 wide with a separator of 2. The blank first cell shifts
  // "A" right by 9 + 2 = 11.
  EXPECT_DOUBLE_EQ(accented.width, 2 * 9 + 2);
  ASSERT_EQ(accented.squares.size(), plain.squares.size());
  EXPECT_DOUBLE_EQ(accented.squares.front().x, plain.squares.front().x + 11);
}

// One row of the parameterised table: the full height, the optional smallest allowed height, and
// the heights expected, in order.
struct CandidateCase {
  double size;
  std::optional<double> minimum;
  std::vector<double> heights;
};

class CandidateHeightsTest : public testing::TestWithParam<CandidateCase> {};

TEST_P(CandidateHeightsTest, StepDownByWholeBlocks) {
  const CandidateCase& c = GetParam();
  EXPECT_EQ(pixelReadoutCandidateHeights(c.size, c.minimum), c.heights);
}

// Each step lowers the height by 5, one block across five rows (44, 39, 34). The minimum itself
// ends the list when the next step would go below it. No minimum, or a minimum at or above the
// size, leaves only the size.
INSTANTIATE_TEST_SUITE_P(Heights, CandidateHeightsTest,
                         testing::Values(CandidateCase{44, 30, {44, 39, 34, 30}}, CandidateCase{44, 29, {44, 39, 34, 29}},
                                         CandidateCase{44, std::nullopt, {44}}, CandidateCase{44, 44, {44}},
                                         CandidateCase{30, 44, {30}}, CandidateCase{20, 14, {20, 15, 14}},
                                         CandidateCase{26, 14, {26, 21, 16, 14}}, CandidateCase{19, 14, {19, 14}}));

TEST(CandidateHeights, BlocksOfTheWorkedExample) {
  std::vector<double> blocks;
  // The block satisfies height = 5 * block + 4 * gap with a gap of 1, so a height of 30 gives (30
  // - 4) / 5 = 5.2.
  for (double height : pixelReadoutCandidateHeights(44, 30)) blocks.push_back(pixelReadoutBlock(height));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_DOUBLE_EQ(blocks[0], 8);
  EXPECT_DOUBLE_EQ(blocks[1], 7);
  EXPECT_DOUBLE_EQ(blocks[2], 6);
  EXPECT_DOUBLE_EQ(blocks[3], 5.2);
}

TEST(PixelNumberGrid, LettersAndSpacesAreOffGrid) {
  EXPECT_TRUE(fitsPixelNumberGrid("72\u00B0"));
  EXPECT_TRUE(fitsPixelNumberGrid("--"));
  EXPECT_TRUE(fitsPixelNumberGrid("12:45"));
  EXPECT_TRUE(fitsPixelNumberGrid(""));
  EXPECT_FALSE(fitsPixelNumberGrid("12 PM"));
  EXPECT_FALSE(fitsPixelNumberGrid("7A"));
  EXPECT_FALSE(fitsPixelNumberGrid("5%"));
}

TEST(ClockRuns, SplitByGridDroppingSpaces) {
  EXPECT_EQ(splitClockRuns("12:45 PM"), (std::vector<ClockRun>{{"12:45", true}, {"PM", false}}));
  EXPECT_EQ(splitClockRuns("6:42 AM"), (std::vector<ClockRun>{{"6:42", true}, {"AM", false}}));
  // Spaces are dropped rather than kept as runs. Two grid runs split only by a space merge into
  // one, and a string of spaces gives no runs at all.
  EXPECT_EQ(splitClockRuns("12 34"), (std::vector<ClockRun>{{"1234", true}}));
  EXPECT_EQ(splitClockRuns("in 5 min"), (std::vector<ClockRun>{{"in", false}, {"5", true}, {"min", false}}));
  EXPECT_TRUE(splitClockRuns("  ").empty());
}

TEST(ClockRuns, SuffixFontSize) {
  // The suffix size is round(size * 0.38), with a minimum of 9.
  EXPECT_DOUBLE_EQ(clockSuffixFontSize(44), 17);  // round(16.72)
  EXPECT_DOUBLE_EQ(clockSuffixFontSize(20), 9);   // round(7.6) = 8, at least 9
}

TEST(PixelNumberAccessibility, ReadsDegrees) {
  EXPECT_EQ(pixelNumberAccessibilityLabel("21\u00B0"), "21 degrees");
  // Each degree sign is read as " degrees"; the slash, the full stop and the other characters stay
  // as written.
  EXPECT_EQ(pixelNumberAccessibilityLabel("-3\u00B0/12\u00B0"), "-3 degrees/12 degrees");
  EXPECT_EQ(pixelNumberAccessibilityLabel("3.5"), "3.5");
}

}  // namespace
}  // namespace purrcast
