// Two widgets share a fingerprint only when they draw the same: each thing the drawing reads,
// changed alone, changes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "toolkit/demo.h"
#include "toolkit/drawing_fingerprint.h"
#include "toolkit/render.h"

namespace purrcast::ui {
namespace {

// Every input cardView reads; the defaults form the base drawing, and each case below changes
// exactly one of them.
struct Card {
  std::string text = "18°";
  Color textColor = Color::white();
  SharedBitmap picture = demoCheckerCat();
  double pictureSize = 40;
  // Two stops, drawn top to bottom; the gradient case nudges the last stop's blue from 0.2 to
  // 0.21.
  LinearGradient gradient{Gradient(std::vector<Color>{Color::rgb(0.2, 0.4, 0.9), Color::rgb(0.9, 0.5, 0.2)}), UnitPoint::top,
                          UnitPoint::bottom};
};

// A gradient behind a column of picture and text, with a shadow under the column, so the
// fingerprint covers fills, bitmaps, text and effects.
View cardView(const Card& card) {
  return ZStack({ColorView(card.gradient),
                 VStack({Image(card.picture).resizable().frame(card.pictureSize, card.pictureSize),
                         Text(card.text).font(Font{24}).foregroundColor(card.textColor)})
                     .shadow(Color::black(0.3), 4)});
}

// The base request: a small widget at 2x, with every other field left at its default so the cases
// can vary it.
RenderRequest smallRequest() {
  RenderRequest request;
  request.family = WidgetFamily::systemSmall;
  request.scale = 2;
  return request;
}

// Hashes the laid-out tree together with the request, so both geometry and request-only settings
// such as the scheme feed the result.
system::ContentHash fingerprintOf(const Card& card, const RenderRequest& request) {
  return drawingFingerprint(layoutWidget(cardView(card), request), request);
}

TEST(DrawingFingerprint, TheSameDrawingHasTheSameFingerprint) {
  // Built anew, with a copy of the picture at another address.
  Card copy;
  // The same pixels at a new address, so equal fingerprints show the bitmap is hashed by content,
  // not by pointer.
  copy.picture = std::make_shared<Bitmap>(*copy.picture);
  EXPECT_EQ(fingerprintOf(Card{}, smallRequest()), fingerprintOf(copy, smallRequest()));
}

TEST(DrawingFingerprint, EachThingDrawnChangesIt) {
  const system::ContentHash base = fingerprintOf(Card{}, smallRequest());
  const struct {
    const char* what;
    std::function<void(Card&, RenderRequest&)> change;
  } cases[] = {
      {"text", [](Card& card, RenderRequest&) { card.text = "19°"; }},
      {"text colour", [](Card& card, RenderRequest&) { card.textColor = Color::rgb(1, 1, 0.99); }},
      {"one pixel of the picture",
       [](Card& card, RenderRequest&) {
         // Copies first so the shared default picture used by the other cases is left untouched.
         auto changed = std::make_shared<Bitmap>(*card.picture);
         // Flips one bit in a single pixel; even that must change the fingerprint.
         changed->pixels[70] ^= 0x00000100;
         card.picture = changed;
       }},
      {"picture size", [](Card& card, RenderRequest&) { card.pictureSize = 41; }},
      {"gradient stop",
       [](Card& card, RenderRequest&) {
         card.gradient.gradient.stops.back().color = Color::rgb(0.9, 0.5, 0.21);
       }},
      {"scheme", [](Card&, RenderRequest& request) { request.colorScheme = ColorScheme::dark; }},
      {"rendering mode", [](Card&, RenderRequest& request) { request.renderingMode = RenderingMode::vibrant; }},
      {"accent tint", [](Card&, RenderRequest& request) { request.accentTint = Color::rgb(1, 0, 0); }},
      {"scale", [](Card&, RenderRequest& request) { request.scale = 3; }},
      {"family", [](Card&, RenderRequest& request) { request.family = WidgetFamily::systemMedium; }},
      {"size", [](Card&, RenderRequest& request) { request.size = Size{158, 159}; }},
      {"no container background",
       [](Card&, RenderRequest& request) {
         // Supplying a default container background, where the base has none, must count as a
         // different drawing.
         request.defaultContainerBackground = Paint(Color::white());
       }},
  };
  for (const auto& test : cases) {
    // Each case starts from a fresh card and request, so only its own change differs from the
    // base.
    Card card;
    RenderRequest request = smallRequest();
    test.change(card, request);
    EXPECT_NE(fingerprintOf(card, request), base) << test.what;
  }
}

}  // namespace
}  // namespace purrcast::ui
