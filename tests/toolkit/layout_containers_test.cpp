// Layered stacks, backgrounds and overlays, the fit-first container and geometry readers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/layout_test_support.h"

namespace purrcast::ui {
namespace {

using test_support::expectRect;
using test_support::fill;
using test_support::frameOf;
using test_support::rect;
using test_support::tagged;

// Block text: each character 0.6 x 10 = 6 points wide, 12 high.
View label(const std::string& text) { return Text(text).font(Font{10}).lineLimit(1); }

// The stack takes the largest width and height of its children, 40 x 30. With bottom-trailing
// alignment the 40 x 20 back layer sits at y = 30 - 20 = 10, and the 10 x 30 front layer at x = 40
// - 10 = 30.
TEST(ContainerLayout, ZStackSizesToItsLargestChildAndAligns) {
  const Environment environment = testing::fakeEnvironment();
  const View stack = ZStack({tagged(fill().frame(40, 20), "back"), tagged(fill().frame(10, 30), "front")},
                            Alignment::bottomTrailing);
  const LayoutResult result = layout(tagged(stack, "stack"), environment, {{0, 0}, {40, 30}});
  expectRect(frameOf(result, "stack"), rect(0, 0, 40, 30), "stack");
  expectRect(frameOf(result, "back"), rect(0, 10, 40, 20), "back");
  expectRect(frameOf(result, "front"), rect(30, 0, 10, 30), "front");
}

TEST(ContainerLayout, BackgroundAndOverlayTakeTheViewsSize) {
  const Environment environment = testing::fakeEnvironment();
  const View pill = tagged(label("ab"), "text")
                        .padding(Edges::horizontal, 12)
                        .padding(Edges::vertical, 5)
                        .background(tagged(Capsule(), "capsule"))
                        .overlay(tagged(fill().frame(4, 4), "badge"), Alignment::topTrailing);
  // "ab" is 12 x 12. Horizontal padding of 12 on each side gives 36, and vertical padding of 5
  // gives 22, the size offered here. The capsule takes the whole 36 x 22, and the badge goes
  // top-trailing at x = 36 - 4 = 32.
  const LayoutResult result = layout(pill, environment, {{0, 0}, {36, 22}});
  expectRect(frameOf(result, "capsule"), rect(0, 0, 36, 22), "capsule");
  expectRect(frameOf(result, "text"), rect(12, 5, 12, 12), "text");
  expectRect(frameOf(result, "badge"), rect(32, 0, 4, 4), "badge");
}

struct FitCase {
  const char* name;
  Axes axes;
  Size proposal;
  std::size_t chosen;
};

// Only the named axes are compared. Width 60 admits the first view at 60, while 59 admits only the
// second at 36. A width of 10 admits none, so the last is chosen anyway. Height 12 admits the
// first, and height 11 none. Both axes at 50 x 30 rule out the first by width alone.
TEST(ContainerLayout, ViewThatFitsPicksTheFirstIdealFit) {
  const Environment environment = testing::fakeEnvironment();
  // Ideal sizes: 60 x 12, 36 x 12, 18 x 24 (two lines when narrow... fixed here by a frame).
  const std::vector<FitCase> cases = {
      {"wide enough for the first", Axes::horizontal, {60, 5}, 0},
      {"only the second fits", Axes::horizontal, {59, 100}, 1},
      {"nothing fits: the last", Axes::horizontal, {10, 100}, 2},
      {"vertical: first fits in height", Axes::vertical, {1, 12}, 0},
      {"vertical: too short for all: the last", Axes::vertical, {100, 11}, 2},
      {"both axes: width rules out the first", Axes::both, {50, 30}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const View fits = ViewThatFits({label("abcdefghij"), label("abcdef"), fill().frame(18, 24)}, c.axes);
    const LayoutResult result = layout(fits, environment, {{0, 0}, c.proposal});
    ASSERT_EQ(result.root.type, "ViewThatFits");
    // The default of 99 matches no case, so a missing "chosen" attribute fails instead of passing
    // as 0.
    EXPECT_EQ(result.root.attributes.value("chosen", 99), c.chosen);
  }
}

TEST(ContainerLayout, FitFirstChoiceShowsInTheChosenSize) {
  const Environment environment = testing::fakeEnvironment();
  // At 6 points a character, the full name is 90 wide and overflows 80, while the short one is 72,
  // centred at (80 - 72) / 2 = 4.
  const View fits = ViewThatFits({tagged(label("REYKJAVIKURBORG"), "full"), tagged(label("REYKJAVIKU.."), "short")});
  const LayoutResult result = layout(fits, environment, {{0, 0}, {80, 12}});
  expectRect(frameOf(result, "short"), rect(4, 0, 72, 12), "short");
  // An unchosen candidate is left out of the result tree entirely.
  EXPECT_EQ(test_support::findTagged(result.root, "full"), nullptr);
}

TEST(ContainerLayout, GeometryReaderOffersItsWholeSizeAndPlacesTopLeading) {
  const Environment environment = testing::fakeEnvironment();
  Size seen;
  const View reader = GeometryReader([&seen](Size size) {
    seen = size;
    return tagged(fill().frame(size.width / 2, 8), "bar");
  });
  // The reader is offered the stack's full 120 width and the frame's 20 height. The bar, half that
  // width, is placed at the top-leading corner rather than centred.
  const LayoutResult result = layout(VStack({reader.frame(std::nullopt, 20)}), environment, {{0, 0}, {120, 20}});
  EXPECT_EQ(seen, (Size{120, 20}));
  expectRect(frameOf(result, "bar"), rect(0, 0, 60, 8), "bar");
}

TEST(ContainerLayout, EnvironmentReaderSeesSchemeAndNow) {
  Environment environment = testing::fakeEnvironment();
  environment.colorScheme = ColorScheme::dark;
  environment.now = 1000;
  // The tagged view appears only when both the scheme and the time reach the closure, so finding
  // "dark" proves both were passed.
  const View view = EnvironmentReader([](const Environment& e) {
    return e.colorScheme == ColorScheme::dark && e.now == 1000 ? tagged(fill().frame(7, 7), "dark") : EmptyView();
  });
  expectRect(frameOf(layout(view, environment, {{0, 0}, {7, 7}}), "dark"), rect(0, 0, 7, 7), "dark");
}

TEST(ContainerLayout, TimerTextAndProgressStandAtNow) {
  Environment environment = testing::fakeEnvironment();
  environment.now = 1000;
  // 125 seconds remain at now 1000, shown as minutes and seconds; an end time already past shows
  // zero instead of a negative count.
  const LayoutResult timer = layout(TimerText(1000 + 125), environment, {{0, 0}, {200, 50}});
  const LayoutNode* text = timer.root.find("Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->attributes["text"], "2:05");
  const LayoutResult over = layout(TimerText(900), environment, {{0, 0}, {200, 50}});
  EXPECT_EQ(over.root.find("Text")->attributes["text"], "0:00");

  // Now 1000 is a quarter of the way from 900 to 1300, so the second capsule spans 25 of the
  // 100-point track, at a height of 4.
  const LayoutResult progress = layout(ProgressView(900, 1300), environment, {{0, 0}, {100, 50}});
  const auto capsules = progress.root.findAll("Capsule");
  ASSERT_EQ(capsules.size(), 2u);
  EXPECT_DOUBLE_EQ(capsules[0]->frame.size.width, 100);
  EXPECT_DOUBLE_EQ(capsules[1]->frame.size.width, 25);
  EXPECT_DOUBLE_EQ(capsules[1]->frame.size.height, 4);
}

TEST(ContainerLayout, ContainerBackgroundIsReportedNotLaidOutInPlace) {
  const Environment environment = testing::fakeEnvironment();
  const LayoutResult result =
      layout(label("hi").containerBackground(Color::white()), environment, {{0, 0}, {100, 100}});
  ASSERT_TRUE(result.containerBackground.has_value());
  // The background is returned on the side; the root keeps the label's own 12 x 12 instead of
  // growing to the 100 x 100 offered.
  EXPECT_EQ(result.root.frame.size, (Size{12, 12}));
}

}  // namespace
}  // namespace purrcast::ui
