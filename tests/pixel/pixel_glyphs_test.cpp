/*
 * Tests the two glyph tables and the Unicode string helpers beside them. Numeric glyphs are five
 * rows of three-bit masks, and text glyphs are seven rows of five-bit masks. Each table is built
 * once and shared between threads. Separately, graphemes and upperCased split and upper-case
 * strings by Unicode rules.
 */
#include "pixel/pixel_glyphs.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace purrcast {
namespace {

TEST(PixelGlyphs, NumericSetHoldsFifteenFiveRowGlyphs) {
  const PixelGlyphMap& glyphs = pixelNumberGlyphs();
  EXPECT_EQ(glyphs.size(), 15u);
  for (const auto& [character, rows] : glyphs) {
    EXPECT_EQ(rows.size(), 5u) << character;
    // A row below 8 uses at most three bits, which keeps each numeric glyph three columns wide.
    for (auto row : rows) EXPECT_LT(row, 8) << character;
  }
  EXPECT_EQ(glyphs.at("4"), (PixelGlyph{0x5, 0x5, 0x7, 0x1, 0x1}));
  EXPECT_EQ(glyphs.at("\u00B0"), (PixelGlyph{0x7, 0x5, 0x7, 0x0, 0x0}));
  EXPECT_EQ(glyphs.at("."), (PixelGlyph{0, 0, 0, 0, 0x2}));
  EXPECT_FALSE(glyphs.contains(" "));
  EXPECT_FALSE(glyphs.contains("A"));
}

TEST(PixelGlyphs, TextSetHoldsFiftyFiveSevenRowGlyphs) {
  const PixelGlyphMap& glyphs = pixelTextGlyphs();
  EXPECT_EQ(glyphs.size(), 55u);
  for (const auto& [character, rows] : glyphs) {
    EXPECT_EQ(rows.size(), 7u) << character;
    // A row below 32 uses at most five bits, the five columns of a text cell.
    for (auto row : rows) EXPECT_LT(row, 32) << character;
  }
  EXPECT_EQ(glyphs.at("Q"), (PixelGlyph{0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}));
  EXPECT_EQ(glyphs.at("%"), (PixelGlyph{0x19, 0x1A, 0x02, 0x04, 0x08, 0x0B, 0x13}));
  EXPECT_EQ(glyphs.at("\u00B7"), (PixelGlyph{0, 0, 0, 0x04, 0, 0, 0}));
  EXPECT_FALSE(glyphs.contains("a"));
}

TEST(PixelGlyphs, FirstUseFromManyThreadsSeesOneMap) {
  // Half the threads ask for each table at the same moment. Every thread must see the same address
  // as a later call, so first use builds each table only once.
  std::vector<const PixelGlyphMap*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = i % 2 ? &pixelTextGlyphs() : &pixelNumberGlyphs(); });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], i % 2 ? &pixelTextGlyphs() : &pixelNumberGlyphs());
  }
}

TEST(Graphemes, SplitsUserPerceivedCharacters) {
  EXPECT_EQ(graphemes("21\u00B0"), (std::vector<std::string>{"2", "1", "\u00B0"}));
  EXPECT_EQ(graphemes("e\u0301x"), (std::vector<std::string>{"e\u0301", "x"}));
  EXPECT_EQ(graphemes("\U0001F431!"), (std::vector<std::string>{"\U0001F431", "!"}));
  EXPECT_TRUE(graphemes("").empty());
}

TEST(UpperCased, FollowsUnicodeRules) {
  EXPECT_EQ(upperCased("rain"), "RAIN");
  EXPECT_EQ(upperCased("caf\u00E9!"), "CAF\u00C9!");
  // Full Unicode upper-casing can lengthen a string: ß becomes SS.
  EXPECT_EQ(upperCased("stra\u00DFe"), "STRASSE");
  EXPECT_EQ(upperCased(""), "");
}

}  // namespace
}  // namespace purrcast

namespace purrcast {
namespace {

TEST(Graphemes, AsciiPathKeepsCarriageReturnLineFeedTogether) {
  // CR LF stays one grapheme even on the ASCII-only path. Each space is its own grapheme, which
  // gives 8 for "12:45 PM".
  EXPECT_EQ(graphemes("a\r\nb"), (std::vector<std::string>{"a", "\r\n", "b"}));
  EXPECT_EQ(graphemes("12:45 PM").size(), 8u);
  EXPECT_EQ(graphemes("-3\u00B0\u00B7"), (std::vector<std::string>{"-", "3", "\u00B0", "\u00B7"}));
  // A combining mark after the degree sign joins it (the break iterator decides).
  EXPECT_EQ(graphemes("1\u00B0\u0301"), (std::vector<std::string>{"1", "\u00B0\u0301"}));
}

}  // namespace
}  // namespace purrcast
