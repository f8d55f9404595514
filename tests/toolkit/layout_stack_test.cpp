// Stacks share their length the way the phone's toolkit does: spacing first, then the least
// flexible children, higher layout priority before lower.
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

// One table row: the stack to lay out, the size of the bounds it gets at the origin, and the
// frames expected for tagged children. Untagged children, such as bare spacers, go unchecked. name
// labels failures through SCOPED_TRACE.
struct StackCase {
  const char* name;
  View stack;
  Size proposal;
  std::vector<std::pair<std::string, Rect>> expected;
};

Font font17() { return Font{17, FontWeight::regular, FontDesign::system}; }

// With spacing 8, the 142 points left are halved to 71 for a, and b is raised to its minimum 100.
// The 179-point row is then centred at (150 − 179) / 2 = −14.5. In the spacer-minimum row, 90 + 20
// overflows 100 by 10, so the row starts at −5. In the priority row each text needs 102; the
// prioritised one gets it and the other gets the 40.8 left. The 142.8-point row then starts at
// 3.6.
std::vector<StackCase> stackCases() {
  return {
      // The well-known case: the stack overflows its 150 points and is centred in them.
      {"max width 100 then min width 100",
       HStack({tagged(fill().frame(FlexibleFrame{.maxWidth = 100}), "a"), tagged(fill().frame(FlexibleFrame{.minWidth = 100}), "b")},
              VerticalAlignment::center, 0),
       {150, 50},
       {{"a", rect(-12.5, 0, 75, 50)}, {"b", rect(62.5, 0, 100, 50)}}},
      {"default spacing is 8",
       HStack({tagged(fill().frame(FlexibleFrame{.maxWidth = 100}), "a"), tagged(fill().frame(FlexibleFrame{.minWidth = 100}), "b")}),
       {150, 50},
       {{"a", rect(-14.5, 0, 71, 50)}, {"b", rect(64.5, 0, 100, 50)}}},
      {"equal flexible children share evenly",
       HStack({tagged(fill(), "a"), tagged(fill(), "b"), tagged(fill(), "c")}, VerticalAlignment::center, 10),
       {320, 40},
       {{"a", rect(0, 0, 100, 40)}, {"b", rect(110, 0, 100, 40)}, {"c", rect(220, 0, 100, 40)}}},
      {"fixed child first, flexible takes the rest",
       HStack({tagged(fill(), "flexible"), tagged(fill().frame(50, 20), "fixed")}, VerticalAlignment::center, 0),
       {200, 40},
       {{"flexible", rect(0, 0, 150, 40)}, {"fixed", rect(150, 10, 50, 20)}}},
      {"negative spacing overlaps",
       HStack({tagged(fill().frame(38, 38), "icon"), tagged(fill().frame(48, 48), "cat")}, VerticalAlignment::bottom, -6),
       {80, 48},
       {{"icon", rect(0, 10, 38, 38)}, {"cat", rect(32, 0, 48, 48)}}},
      {"spacers split the free space and take no spacing",
       HStack({Spacer(), tagged(fill().frame(20, 20), "item"), Spacer()}),
       {100, 20},
       {{"item", rect(40, 0, 20, 20)}}},
      {"spacer keeps its minimum length",
       HStack({tagged(fill().frame(90, 10), "wide"), tagged(Spacer(20), "spacer")}, VerticalAlignment::center, 0),
       {100, 10},
       {{"wide", rect(-5, 0, 90, 10)}, {"spacer", rect(85, 5, 20, 0)}}},
      {"vertical spacer pushes content to the bottom",
       VStack({tagged(fill().frame(30, 10), "top"), Spacer(), tagged(fill().frame(40, 10), "bottom")}, HorizontalAlignment::leading),
       {40, 100},
       {{"top", rect(0, 0, 30, 10)}, {"bottom", rect(0, 90, 40, 10)}}},
      {"vertical stack aligns trailing",
       VStack({tagged(fill().frame(30, 10), "narrow"), tagged(fill().frame(50, 10), "wide")}, HorizontalAlignment::trailing, 4),
       {50, 24},
       {{"narrow", rect(20, 0, 30, 10)}, {"wide", rect(0, 14, 50, 10)}}},
      {"bottom-aligned row",
       HStack({tagged(fill().frame(10, 10), "short"), tagged(fill().frame(10, 30), "tall")}, VerticalAlignment::bottom, 0),
       {20, 30},
       {{"short", rect(0, 20, 10, 10)}, {"tall", rect(10, 0, 10, 30)}}},
      // Block text: baseline at the font size, lines 1.2 x the size.
      {"first text baseline row",
       HStack({tagged(Text("a").font(Font{10}), "small"), tagged(Text("b").font(Font{20}), "large")},
              VerticalAlignment::firstTextBaseline, 0),
       {18, 24},
       {{"small", rect(0, 10, 6, 12)}, {"large", rect(6, 0, 12, 24)}}},
      // 10 characters at 17 points are 102 wide; the prioritised text is served first, the other
      // keeps only what is left (3 characters and the ellipsis); the row is centred in the 150.
      {"layout priority is served first",
       HStack({tagged(Text("ABCDEFGHIJ").font(font17()).lineLimit(1), "plain"),
               tagged(Text("ABCDEFGHIJ").font(font17()).lineLimit(1).layoutPriority(1), "priority")},
              VerticalAlignment::center, 0),
       {150, 20.4},
       {{"plain", rect(3.6, 0, 40.8, 20.4)}, {"priority", rect(44.4, 0, 102, 20.4)}}},
      {"empty views are skipped with their spacing",
       HStack({tagged(fill().frame(10, 10), "a"), If(false, fill()), tagged(fill().frame(10, 10), "b")}),
       {28, 10},
       {{"a", rect(0, 0, 10, 10)}, {"b", rect(18, 0, 10, 10)}}},
  };
}

// Each case is laid out in bounds at (0, 0) sized to its proposal. Every listed tag is looked up
// in the result tree, and its frame is compared within 1e-6 points.
TEST(StackLayout, DistributesLikeThePhoneToolkit) {
  const Environment environment = testing::fakeEnvironment();
  for (const auto& testCase : stackCases()) {
    SCOPED_TRACE(testCase.name);
    const LayoutResult result = layout(testCase.stack, environment, {{0, 0}, testCase.proposal});
    for (const auto& [tag, expected] : testCase.expected) {
      expectRect(frameOf(result, tag), expected, tag);
    }
  }
}

// With no proposal each child takes its ideal size: 20 and 30 wide for the frames, and 2
// characters × 0.6 × 10 = 12 for the text, plus two gaps of 4. The height is the tallest child,
// the 12-point text line (1.2 × 10).
TEST(StackLayout, IdealSizeSumsChildrenAndSpacing) {
  const Environment environment = testing::fakeEnvironment();
  const View stack = HStack({fill().frame(20, 10), fill().frame(30, 5), Text("ab").font(Font{10})}, VerticalAlignment::center, 4);
  const Size ideal = sizeThatFits(stack, ProposedSize::unspecified(), environment);
  EXPECT_DOUBLE_EQ(ideal.width, 20 + 4 + 30 + 4 + 12);
  EXPECT_DOUBLE_EQ(ideal.height, 12);
}

}  // namespace
}  // namespace purrcast::ui
