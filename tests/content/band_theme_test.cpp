/*
 * Checks that exactly five stored theme strings count as band themes, each mapped to its own
 * accent color. Any other string, however close, is rejected and gets the same orange accent as
 * "Default Cat".
 */
#include "content/band_theme.h"

#include <gtest/gtest.h>

namespace purrcast {
namespace {

TEST(BandTheme, FiveStoredValuesSelectTheBandStyle) {
  struct Case {
    std::string_view theme;
    ui::Color accent;
  };
  // Channels given as fractions of 255 must equal the colors bandAccent builds, compared with
  // ui::Color equality.
  const Case cases[] = {
      {"Default Cat", ui::Color::rgb(1.0, 149 / 255.0, 0)},
      {band_theme::bandAcid, ui::Color::rgb(57 / 255.0, 1.0, 20 / 255.0)},
      {band_theme::bandMnml, ui::Color::rgb(48 / 255.0, 209 / 255.0, 88 / 255.0)},
      {band_theme::bandHot, ui::Color::rgb(1.0, 45 / 255.0, 149 / 255.0)},
      {band_theme::bandDeep, ui::Color::rgb(1.0, 0, 110 / 255.0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isBandTheme(c.theme)) << c.theme;
    EXPECT_EQ(bandAccent(c.theme), c.accent) << c.theme;
  }
}

TEST(BandTheme, OtherValuesAreNotBandThemesAndGiveOrange) {
  // Wrong case, a trailing space, added quotes and the empty string all miss, so matching is exact
  // on the whole string.
  for (std::string_view other : {"", "default", "default cat", "Default Cat ", "pink", "\"Default Cat\""}) {
    EXPECT_FALSE(isBandTheme(other)) << other;
    EXPECT_EQ(bandAccent(other), ui::Color::rgb(1.0, 149 / 255.0, 0)) << other;
  }
}

}  // namespace
}  // namespace purrcast
