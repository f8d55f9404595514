// Frames, padding, offsets, fixed size and aspect ratios.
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

// One layout case: a view, the size offered at the origin, and the rectangles expected for some of
// its tags.
struct FrameCase {
  const char* name;
  View view;
  Size proposal;
  std::vector<std::pair<std::string, Rect>> expected;
};

// Block text: "abcd" at 10 points is 24 x 12.
View word() { return Text("abcd").font(Font{10}); }

// Worked examples: a 40 x 20 frame centred in 100 x 100 lands at (30, 40), with the 24 x 12 text
// centred inside at (38, 44). Aligned bottom-trailing in 40 x 20, the text sits at (16, 8). A
// width-only frame of 60 keeps the text's height of 12 and is centred at (20, 44). An unbounded
// max width takes all 120, with y = (30 - 12) / 2 = 9.
std::vector<FrameCase> frameCases() {
  // A min width of 50 is centred at x = 25 in 100, and a max width of 100 is centred in 150, also
  // at x = 25. An offer of 100 clamped to a max height of 40 sits at y = 30. The fixed ideal width
  // of 33 is centred at 33.5. Default padding of 16 gives 24 + 32 by 12 + 32. Insets read top,
  // leading, bottom, trailing, giving a 14 x 16 inner area at (2, 1). Fixed-size text of 10
  // characters is 60 wide, centred at -20 in 20.
  return {
      {"fixed frame centres its child",
       tagged(tagged(word(), "text").frame(40, 20), "frame"),
       {100, 100},
       {{"frame", rect(30, 40, 40, 20)}, {"text", rect(38, 44, 24, 12)}}},
      {"fixed frame aligns bottom trailing",
       tagged(word(), "text").frame(40, 20, Alignment::bottomTrailing),
       {40, 20},
       {{"text", rect(16, 8, 24, 12)}}},
      {"fixed width only keeps the child's height",
       tagged(tagged(word(), "text").frame(60, std::nullopt, Alignment::leading), "frame"),
       {100, 100},
       {{"frame", rect(20, 44, 60, 12)}, {"text", rect(20, 44, 24, 12)}}},
      {"max width infinity takes the offered width",
       tagged(tagged(word(), "text").frame(FlexibleFrame{.maxWidth = kInfinity, .alignment = Alignment::leading}), "frame"),
       {120, 30},
       {{"frame", rect(0, 9, 120, 12)}, {"text", rect(0, 9, 24, 12)}}},
      {"max width and height infinity align bottom leading",
       tagged(word(), "text").frame(FlexibleFrame{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading}),
       {120, 30},
       {{"text", rect(0, 18, 24, 12)}}},
      {"min width grows a short child's frame",
       tagged(word().frame(FlexibleFrame{.minWidth = 50}), "frame"),
       {100, 12},
       {{"frame", rect(25, 0, 50, 12)}}},
      {"max width caps a greedy child",
       tagged(fill().frame(FlexibleFrame{.maxWidth = 100}), "frame"),
       {150, 10},
       {{"frame", rect(25, 0, 100, 10)}}},
      {"min and max height clamp",
       tagged(fill().frame(FlexibleFrame{.minHeight = 20, .maxHeight = 40}), "frame"),
       {10, 100},
       {{"frame", rect(0, 30, 10, 40)}}},
      {"ideal width is used when fixed",
       tagged(fill().frame(FlexibleFrame{.idealWidth = 33, .maxWidth = kInfinity}).fixedSize(true, false), "frame"),
       {100, 10},
       {{"frame", rect(33.5, 0, 33, 10)}}},
      {"default padding is 16 on every edge",
       tagged(tagged(word(), "text").padding(), "padded"),
       {56, 44},
       {{"padded", rect(0, 0, 56, 44)}, {"text", rect(16, 16, 24, 12)}}},
      {"padding per edge",
       tagged(tagged(fill(), "inner").padding(Edges::top, 12).padding(Edges::horizontal, 8), "outer"),
       {100, 50},
       {{"outer", rect(0, 0, 100, 50)}, {"inner", rect(8, 12, 84, 38)}}},
      {"padding with insets",
       tagged(fill(), "inner").padding(EdgeInsets{1, 2, 3, 4}),
       {20, 20},
       {{"inner", rect(2, 1, 14, 16)}}},
      {"offset moves drawing, not layout",
       HStack({tagged(fill().frame(10, 10), "moved").offset(5, -3), tagged(fill().frame(10, 10), "next")}, VerticalAlignment::center, 0),
       {20, 10},
       {{"moved", rect(5, -3, 10, 10)}, {"next", rect(10, 0, 10, 10)}}},
      {"fixed size text ignores a narrow proposal",
       tagged(Text("abcdefghij").font(Font{10}).fixedSize(), "text"),
       {20, 50},
       {{"text", rect(-20, 19, 60, 12)}}},
  };
}

TEST(FrameLayout, FramesPaddingAndOffsets) {
  const Environment environment = testing::fakeEnvironment();
  for (const auto& testCase : frameCases()) {
    SCOPED_TRACE(testCase.name);
    const LayoutResult result = layout(testCase.view, environment, {{0, 0}, testCase.proposal});
    // A missing tag or a wrong rectangle is reported under both the case name and the tag.
    for (const auto& [tag, expected] : testCase.expected) expectRect(frameOf(result, tag), expected, tag);
  }
}

// The image is 40 x 20, a ratio of 2:1. Fit scales it into 100 x 100 as 100 x 50, centred at y =
// 25. Fill covers the square as 200 x 100, centred at x = -50, overflowing both sides.
TEST(FrameLayout, AspectRatioFitsInsideAndFillCovers) {
  auto catalogue = std::make_shared<testing::MapImageCatalogue>();
  catalogue->add("wide", testing::solidBitmap(40, 20, 0xFF0000FF));
  const Environment environment = testing::fakeEnvironment(catalogue);
  struct Case {
    ContentMode mode;
    Rect expected;
  } cases[] = {
      {ContentMode::fit, rect(0, 25, 100, 50)},
      {ContentMode::fill, rect(-50, 0, 200, 100)},
  };
  for (const auto& c : cases) {
    const View image = tagged(Image("wide").resizable(), "image").aspectRatio(c.mode).frame(100, 100);
    expectRect(frameOf(layout(image, environment, {{0, 0}, {100, 100}}), "image"), c.expected,
               c.mode == ContentMode::fit ? "fit" : "fill");
  }
}

TEST(FrameLayout, ImagesKeepTheirPixelSizeUntilResizable) {
  auto catalogue = std::make_shared<testing::MapImageCatalogue>();
  catalogue->add("cat", testing::solidBitmap(12, 8, 0xFFFFFFFF));
  const Environment environment = testing::fakeEnvironment(catalogue);
  // A plain image keeps its 12 x 8 pixel size whatever is offered. Once resizable it takes the
  // offered size, but an unspecified offer falls back to the pixel size.
  EXPECT_EQ(sizeThatFits(Image("cat"), ProposedSize::of({100, 100}), environment), (Size{12, 8}));
  EXPECT_EQ(sizeThatFits(Image("cat").resizable(), ProposedSize::of({100, 50}), environment), (Size{100, 50}));
  EXPECT_EQ(sizeThatFits(Image("cat").resizable(), ProposedSize::unspecified(), environment), (Size{12, 8}));
}

}  // namespace
}  // namespace purrcast::ui
