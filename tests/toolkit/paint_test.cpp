/*
 * Checks the colour helpers. Hex strings parse to colour components, and anything malformed falls
 * back to black. A gradient built from a plain colour list gets evenly spaced stops. System and
 * hierarchical styles resolve differently per colour scheme.
 */
#include <gtest/gtest.h>

#include "toolkit/paint.h"

namespace purrcast::ui {
namespace {

// Six digits give an opaque colour with or without the leading '#', and eight add an alpha byte. A
// non-hex digit, the three-digit form and an empty string are all expected to give black.
TEST(ColorHex, ParsesSixAndEightDigitsAndFallsBackToBlack) {
  struct Case {
    const char* text;
    Color expected;
  } cases[] = {
      {"#FF9500", Color{1, 149 / 255.0, 0, 1}},
      {"39ff14", Color{57 / 255.0, 1, 20 / 255.0, 1}},
      {"#00000080", Color{0, 0, 0, 128 / 255.0}},
      {"#GG0000", Color::black()},
      {"#FFF", Color::black()},
      {"", Color::black()},
  };
  for (const auto& c : cases) EXPECT_EQ(Color::hex(c.text), c.expected) << c.text;
}

TEST(Gradients, ColoursAreEvenlySpaced) {
  const Gradient gradient(std::vector<Color>{Color::white(), Color::black(), Color::white()});
  ASSERT_EQ(gradient.stops.size(), 3u);
  EXPECT_DOUBLE_EQ(gradient.stops[1].location, 0.5);
  EXPECT_DOUBLE_EQ(gradient.stops[2].location, 1);
  // A white–black–white gradient is expected to be represented by black, its middle colour.
  EXPECT_EQ(representativeColor(LinearGradient{gradient}, ColorScheme::light), Color::black());
}

TEST(SystemColors, ResolvePerScheme) {
  EXPECT_EQ(std::get<Color>(resolvePaint(SystemColor::orange, ColorScheme::light)), Color::hex("#FF9500"));
  EXPECT_EQ(std::get<Color>(resolvePaint(SystemColor::orange, ColorScheme::dark)), Color::hex("#FF9F0A"));
  EXPECT_EQ(std::get<Color>(resolvePaint(HierarchicalStyle::primary, ColorScheme::dark)), Color::white());
  EXPECT_DOUBLE_EQ(hierarchicalColor(HierarchicalStyle::secondary, ColorScheme::light).opacity, 0.6);
}

}  // namespace
}  // namespace purrcast::ui
