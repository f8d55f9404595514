/*
 * Checks the symbol renderer through pixel probes. Every known name must report itself as known,
 * draw in the requested colour and stay inside its frame. Unknown names must draw exactly the
 * questionmark.circle symbol. Badged symbols must differ visibly from their base icon. Wide frames
 * must keep the symbol's aspect ratio and centre it, and a translucent colour must not build up
 * where the shapes overlap.
 */
#include <gtest/gtest.h>

#include <string>

#include "pixel_probe.h"
#include "toolkit/text/symbol_renderer.h"

namespace purrcast::ui {
namespace {

using testing::Canvas;
using testing::Pixel;

// Every symbol the views name and every condition symbol the weather service gives.
class KnownSymbols : public ::testing::TestWithParam<const char*> {};

// At scale 3 the 20-point frame covers 60 pixels square. Tinted pixels must sit near the requested
// orange (255, 127.5, 0). The bounds allow 0.4 points, about one pixel, of antialiasing spill past
// the 5 to 25 frame.
TEST_P(KnownSymbols, AreKnownAndDrawInTheGivenColour) {
  const auto renderer = makeSymbolRenderer();
  ASSERT_TRUE(renderer->has(GetParam()));
  EXPECT_GT(renderer->aspectRatio(GetParam()), 0.5);
  Canvas canvas(Size{30, 30}, 3);
  renderer->draw(canvas.cairo(), GetParam(), Rect{Point{5, 5}, Size{20, 20}}, Color::rgb(1, 0.5, 0));
  const int tinted = canvas.count([](const Pixel& pixel) {
    return pixel.alpha > 200 && pixel.red > 240 && pixel.green > 110 && pixel.green < 145 && pixel.blue < 15;
  });
  EXPECT_GT(tinted, 150);
  // Nothing outside the frame (a pixel of antialiasing allowed).
  const Rect ink = canvas.inkBounds();
  EXPECT_GE(ink.minX(), 4.6);
  EXPECT_GE(ink.minY(), 4.6);
  EXPECT_LE(ink.maxX(), 25.4);
  EXPECT_LE(ink.maxY(), 25.4);
}

INSTANTIATE_TEST_SUITE_P(
    SymbolRenderer, KnownSymbols,
    ::testing::Values("sun.max.fill", "sun.max", "moon.stars.fill", "cloud.sun.fill", "cloud.moon.fill", "cloud.fill",
                      "cloud.fog.fill", "sun.haze.fill", "cloud.drizzle.fill", "cloud.rain.fill",
                      "cloud.heavyrain.fill", "cloud.sleet.fill", "cloud.snow.fill", "cloud.hail.fill",
                      "cloud.bolt.rain.fill", "cloud.bolt.fill", "cloud.sun.rain.fill", "cloud.moon.rain.fill",
                      "sun.rain.fill", "moon.rain.fill", "wind", "hurricane", "tornado", "questionmark.circle",
                      "location.fill", "hourglass", "sunrise.fill", "sunset.fill", "snowflake", "photo.badge.plus",
                      "sun.max.trianglebadge.exclamationmark", "lasso.badge.sparkles", "drop.fill", "thermometer"));

// An unknown name reports aspect ratio 1 and, with zero tolerance, draws pixel for pixel what
// questionmark.circle draws.
TEST(SymbolRenderer, UnknownNamesAreReportedAndDrawTheQuestionMark) {
  const auto renderer = makeSymbolRenderer();
  EXPECT_FALSE(renderer->has("not.a.symbol"));
  EXPECT_FALSE(renderer->has(""));
  EXPECT_EQ(renderer->aspectRatio("not.a.symbol"), 1);

  Canvas unknown(Size{20, 20}, 3);
  renderer->draw(unknown.cairo(), "not.a.symbol", Rect{Point{}, Size{20, 20}}, Color::black());
  Canvas questionMark(Size{20, 20}, 3);
  renderer->draw(questionMark.cairo(), "questionmark.circle", Rect{Point{}, Size{20, 20}}, Color::black());
  EXPECT_GT(unknown.count([](const Pixel& pixel) { return pixel.alpha > 0; }), 100);
  EXPECT_EQ(testing::differingFraction(unknown.surface(), questionMark.surface(), 0), 0);
}

TEST(SymbolRenderer, BadgesAreCutOutOfTheBaseIcon) {
  // The photo's bottom trailing corner is covered by the badge with a clear gap around it, so
  // the badged symbol differs from the plain photo there.
  const auto renderer = makeSymbolRenderer();
  Canvas badged(Size{40, 40}, 2);
  renderer->draw(badged.cairo(), "photo.badge.plus", Rect{Point{}, Size{40, 40}}, Color::black());
  Canvas plain(Size{40, 40}, 2);
  renderer->draw(plain.cairo(), "photo", Rect{Point{}, Size{40, 40}}, Color::black());
  EXPECT_GT(testing::differingFraction(badged.surface(), plain.surface(), 10), 0.05);
}

// Fitted to the 20-point height, the cloud stays at most 21 points wide and centred on x 30,
// instead of stretching across 60.
TEST(SymbolRenderer, KeepsTheAspectRatioInsideWideFrames) {
  const auto renderer = makeSymbolRenderer();
  Canvas canvas(Size{60, 20}, 2);
  renderer->draw(canvas.cairo(), "cloud.fill", Rect{Point{}, Size{60, 20}}, Color::black());
  const Rect ink = canvas.inkBounds();
  EXPECT_LE(ink.size.width, 21);
  EXPECT_NEAR(ink.midX(), 30, 1);
}

// White at alpha 0.5 is about 127 when un-premultiplied, so no pixel above 135 means overlapping
// parts of the shape are not filled twice, while over 100 pixels above 120 shows the fill was
// drawn.
TEST(SymbolRenderer, TranslucentColourStaysTranslucent) {
  const auto renderer = makeSymbolRenderer();
  Canvas canvas(Size{20, 20}, 2);
  renderer->draw(canvas.cairo(), "cloud.fill", Rect{Point{}, Size{20, 20}}, Color::white(0.5));
  EXPECT_EQ(canvas.count([](const Pixel& pixel) { return pixel.alpha > 135; }), 0);
  EXPECT_GT(canvas.count([](const Pixel& pixel) { return pixel.alpha > 120; }), 100);
}

}  // namespace
}  // namespace purrcast::ui
