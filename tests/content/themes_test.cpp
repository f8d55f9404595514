/*
 * Checks the colour tables behind the theme functions: which palette each theme name, day flag and
 * colour scheme gives, and what unknown names fall back to. themeGradientColors follows the scheme
 * only for a missing or unrecognised theme; a named theme gives the same colours in light and
 * dark. The other palette functions each recognise their own set of names. Matching is exact and
 * case-sensitive throughout. Among these functions, only the humidity and cloud palettes strip
 * quotes from a name before matching it.
 */
#include "content/themes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace purrcast {
namespace {

constexpr auto light = ColorScheme::light;
constexpr auto dark = ColorScheme::dark;
// A constexpr shorthand, so the expected tables read as bare triples.
constexpr Color rgb(double r, double g, double b) { return Color::rgb(r, g, b); }

// With no theme, both the day flag and the scheme change the result.
TEST(ThemeGradientColors, MissingThemeIsStandardAndFollowsTheScheme) {
  EXPECT_EQ(themeGradientColors(std::nullopt, false, dark),
            (GradientColors{rgb(0.3, 0.1, 0.5), rgb(0.5, 0.2, 0.8), rgb(0.2, 0.4, 0.7)}));
  EXPECT_EQ(themeGradientColors(std::nullopt, false, light),
            (GradientColors{rgb(0.5, 0.3, 0.7), rgb(0.6, 0.4, 0.8), rgb(0.4, 0.5, 0.9)}));
  // By day the scheme still matters: this light palette differs from the dark daytime one below.
  EXPECT_EQ(themeGradientColors(std::nullopt, true, light),
            (GradientColors{rgb(1.0, 0.7, 0.3), rgb(1.0, 0.85, 0.5), rgb(1.0, 0.6, 0.2)}));
  // The "default" name is expected to give the standard dark daytime palette, just as no theme
  // would.
  EXPECT_EQ(themeGradientColors("default", true, dark),
            (GradientColors{rgb(1.0, 0.6, 0.0), rgb(1.0, 0.8, 0.2), rgb(1.0, 0.5, 0.1)}));
}

// Each case is checked under both schemes against one expected value, which is what shows the
// scheme is ignored. retro is pinned only by day and kawaiiRetro only by night.
TEST(ThemeGradientColors, NamedThemesIgnoreTheScheme) {
  struct Case {
    std::string theme;
    bool day;
    GradientColors expected;
  };
  const std::vector<Case> cases = {
      {"kawaii", true, {rgb(1.0, 0.4, 0.9), rgb(0.5, 0.7, 1.0), rgb(0.7, 0.9, 1.0)}},
      {"kawaii", false, {rgb(0.8, 0.3, 0.9), rgb(0.4, 0.5, 1.0), rgb(1.0, 0.5, 0.8)}},
      {"retro", true, {rgb(1.0, 0.92, 0.68), rgb(1.0, 0.48, 0.1), rgb(0.95, 0.26, 0.26)}},
      {"kawaiiRetro", false, {rgb(0.22, 0.28, 0.45), rgb(0.95, 0.22, 0.68), rgb(0.1, 0.88, 0.88)}},
      {"pink", true, {rgb(1.0, 0.3, 0.6), rgb(1.0, 0.5, 0.8), rgb(1.0, 0.6, 0.9)}},
      {"pink", false, {rgb(0.9, 0.2, 0.5), rgb(1.0, 0.4, 0.7), rgb(0.8, 0.3, 0.6)}},
      {"neonGreen", true, {rgb(0.0, 1.0, 0.3), rgb(0.3, 1.0, 0.5), rgb(0.5, 1.0, 0.7)}},
      {"neonGreen", false, {rgb(0.0, 0.8, 0.3), rgb(0.2, 0.9, 0.4), rgb(0.4, 1.0, 0.6)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(themeGradientColors(c.theme, c.day, light), c.expected) << c.theme << " " << c.day;
    EXPECT_EQ(themeGradientColors(c.theme, c.day, dark), c.expected) << c.theme << " " << c.day;
  }
}

// Wrong case, a quoted name, an empty string and a long display label each equal the no-theme
// result for all four day and scheme pairs. themeGradientColors therefore recognises no display
// labels, unlike hermesGradientColors.
TEST(ThemeGradientColors, UnknownValuesFallToStandard) {
  for (const char* theme : {"Pink", "\"pink\"", "transparent", "", "Kawaii Cat (Pastel Neon)"}) {
    for (bool day : {true, false}) {
      for (ColorScheme scheme : {light, dark}) {
        EXPECT_EQ(themeGradientColors(theme, day, scheme), themeGradientColors(std::nullopt, day, scheme)) << theme;
      }
    }
  }
}

// hermesGradientColors reuses the theme palettes for kawaii, pink and neonGreen. Named themes
// ignore the scheme, so comparing against light or dark makes no difference. retro has a palette
// of its own, which the last line proves differs from the theme one.
TEST(HermesGradientColors, PalettesByThemeAndDay) {
  EXPECT_EQ(hermesGradientColors("retro", true),
            (GradientColors{rgb(1.0, 0.95, 0.75), rgb(1.0, 0.58, 0.2), rgb(1.0, 0.35, 0.35)}));
  EXPECT_EQ(hermesGradientColors("kawaiiRetro", false),
            (GradientColors{rgb(0.35, 0.42, 0.6), rgb(1.0, 0.4, 0.8), rgb(0.3, 0.95, 0.95)}));
  EXPECT_EQ(hermesGradientColors(std::nullopt, true),
            (GradientColors{rgb(0.3, 0.7, 1.0), rgb(0.1, 0.85, 1.0), rgb(0.5, 0.8, 1.0)}));
  EXPECT_EQ(hermesGradientColors("transparent", false),
            (GradientColors{rgb(0.15, 0.2, 0.45), rgb(0.1, 0.15, 0.35), rgb(0.2, 0.25, 0.5)}));
  EXPECT_EQ(hermesGradientColors("kawaii", true), themeGradientColors("kawaii", true, light));
  EXPECT_EQ(hermesGradientColors("pink", false), themeGradientColors("pink", false, light));
  EXPECT_EQ(hermesGradientColors("neonGreen", true), themeGradientColors("neonGreen", true, dark));
  EXPECT_NE(hermesGradientColors("retro", true), themeGradientColors("retro", true, light));
}

// The long labels are aliases of the short names here, but a quoted short name is not. Only each
// label's prefix is pinned, so the text after the parenthesis may change without breaking these
// cases.
TEST(HermesGradientColors, LongDisplayLabelsEqualTheirThemes) {
  for (bool day : {true, false}) {
    EXPECT_EQ(hermesGradientColors(theme_label::kawaiiRetro, day), hermesGradientColors("kawaiiRetro", day));
    EXPECT_EQ(hermesGradientColors(theme_label::kawaii, day), hermesGradientColors("kawaii", day));
    EXPECT_EQ(hermesGradientColors(theme_label::pink, day), hermesGradientColors("pink", day));
    EXPECT_EQ(hermesGradientColors(theme_label::neonGreen, day), hermesGradientColors("neonGreen", day));
    EXPECT_EQ(hermesGradientColors("\"pink\"", day), hermesGradientColors(std::nullopt, day));
  }
  EXPECT_TRUE(theme_label::kawaiiRetro.starts_with("Kawaii Cat Retro ("));
  EXPECT_TRUE(theme_label::kawaii.starts_with("Kawaii Cat ("));
  EXPECT_TRUE(theme_label::pink.starts_with("Pink Cat ("));
  EXPECT_TRUE(theme_label::neonGreen.starts_with("Neon Green Cat ("));
}

// Only kawaii, pink and neonGreen have an accent of their own. retro, kawaiiRetro, quoted names,
// transparent and a missing theme all get the same orange.
TEST(PhotoWidgetAccentColor, KnowsNoRetro) {
  EXPECT_EQ(photoWidgetAccentColor("kawaii"), rgb(0.0, 1.0, 1.0));
  EXPECT_EQ(photoWidgetAccentColor("pink"), rgb(1.0, 0.6, 0.8));
  EXPECT_EQ(photoWidgetAccentColor("neonGreen"), rgb(0.0, 1.0, 0.3));
  for (std::optional<std::string_view> other :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"retro"},
        std::optional<std::string_view>{"kawaiiRetro"}, std::optional<std::string_view>{"\"pink\""},
        std::optional<std::string_view>{"transparent"}}) {
    EXPECT_EQ(photoWidgetAccentColor(other), rgb(1.0, 0.5, 0.0));
  }
}

// Quotes are dropped before matching, even a lone leading one as in the neonGreen cloud case. The
// two retro themes give four colours, where the others give three. A pair of quotes around
// nothing, a capitalised name, transparent and a missing theme all get the standard palettes.
TEST(QuadrantPalettes, StripQuotesAndGiveFourColoursForRetro) {
  EXPECT_EQ(humidityBackgroundColors("\"pink\""),
            (std::vector<Color>{rgb(1.0, 0.15, 0.55), rgb(1.0, 0.35, 0.65), rgb(1.0, 0.5, 0.8)}));
  EXPECT_EQ(cloudBackgroundColors("\"kawaii\""),
            (std::vector<Color>{rgb(0.5, 0.5, 1.0), rgb(0.65, 0.65, 1.0), rgb(0.75, 0.75, 1.0)}));
  EXPECT_EQ(humidityBackgroundColors("retro"),
            (std::vector<Color>{rgb(0.3, 0.85, 1.0), rgb(0.2, 0.7, 0.95), rgb(0.4, 0.9, 1.0), rgb(0.25, 0.75, 0.98)}));
  EXPECT_EQ(cloudBackgroundColors("kawaiiRetro"),
            (std::vector<Color>{rgb(1.0, 0.96, 0.8), rgb(1.0, 0.72, 0.45), rgb(1.0, 0.85, 0.6), rgb(1.0, 0.9, 0.7)}));
  EXPECT_EQ(humidityBackgroundColors("neonGreen"),
            (std::vector<Color>{rgb(0.0, 0.85, 0.3), rgb(0.2, 0.95, 0.4), rgb(0.3, 1.0, 0.5)}));
  EXPECT_EQ(cloudBackgroundColors("\"neonGreen"),
            (std::vector<Color>{rgb(0.2, 0.75, 0.4), rgb(0.35, 0.85, 0.5), rgb(0.45, 0.9, 0.6)}));
  EXPECT_EQ(humidityBackgroundColors("kawaii"),
            (std::vector<Color>{rgb(1.0, 0.3, 0.95), rgb(0.4, 0.65, 1.0), rgb(0.6, 0.85, 1.0)}));
  EXPECT_EQ(cloudBackgroundColors("pink"),
            (std::vector<Color>{rgb(0.85, 0.25, 0.65), rgb(1.0, 0.45, 0.75), rgb(1.0, 0.55, 0.8)}));
  const std::vector<Color> standardHumidity = {rgb(0.05, 0.35, 0.65), rgb(0.15, 0.45, 0.75), rgb(0.25, 0.55, 0.85)};
  const std::vector<Color> standardCloud = {rgb(0.35, 0.35, 0.45), rgb(0.45, 0.45, 0.55), rgb(0.55, 0.55, 0.65)};
  for (std::optional<std::string_view> other :
       {std::optional<std::string_view>{}, std::optional<std::string_view>{"Pink"},
        std::optional<std::string_view>{"transparent"}, std::optional<std::string_view>{"\"\""}}) {
    EXPECT_EQ(humidityBackgroundColors(other), standardHumidity);
    EXPECT_EQ(cloudBackgroundColors(other), standardCloud);
  }
}

// Only kawaii and neonGreen change this colour. pink, a quoted name and a missing theme share the
// fallback.
TEST(LazyCatBackgroundColor, FlatColourByTheme) {
  EXPECT_EQ(lazyCatBackgroundColor("kawaii"), rgb(1.0, 0.95, 1.0));
  EXPECT_EQ(lazyCatBackgroundColor("neonGreen"), rgb(0.95, 1.0, 0.95));
  EXPECT_EQ(lazyCatBackgroundColor(std::nullopt), rgb(1.0, 0.9, 0.95));
  EXPECT_EQ(lazyCatBackgroundColor("\"kawaii\""), rgb(1.0, 0.9, 0.95));
  EXPECT_EQ(lazyCatBackgroundColor("pink"), rgb(1.0, 0.9, 0.95));
}

// Takes no theme: the four stops depend only on day and scheme, and each of the four pairs gives a
// distinct set.
TEST(PastelDreamscapeColors, FourStopsByDayAndScheme) {
  using Four = std::array<Color, 4>;
  EXPECT_EQ(pastelDreamscapeColors(true, light),
            (Four{rgb(0.9, 0.6, 1.0), rgb(1.0, 0.7, 0.9), rgb(0.6, 0.9, 1.0), rgb(0.8, 1.0, 0.8)}));
  EXPECT_EQ(pastelDreamscapeColors(true, dark),
            (Four{rgb(0.8, 0.4, 1.0), rgb(1.0, 0.5, 0.8), rgb(0.4, 0.8, 1.0), rgb(0.6, 1.0, 0.7)}));
  EXPECT_EQ(pastelDreamscapeColors(false, light),
            (Four{rgb(0.7, 0.5, 0.9), rgb(0.9, 0.6, 0.8), rgb(0.5, 0.7, 0.9), rgb(0.6, 0.8, 0.7)}));
  EXPECT_EQ(pastelDreamscapeColors(false, dark),
            (Four{rgb(0.5, 0.2, 0.8), rgb(0.7, 0.3, 0.6), rgb(0.2, 0.4, 0.8), rgb(0.3, 0.6, 0.5)}));
}

}  // namespace
}  // namespace purrcast
