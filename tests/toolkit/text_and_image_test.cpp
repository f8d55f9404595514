// Texts and images as the tree reports them: final string and size, missing artwork, symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/layout_test_support.h"

namespace purrcast::ui {
namespace {

using test_support::tagged;

// One width to lay a fixed ten-letter text into, with the font size and text the layout must
// report.
struct ShrinkCase {
  const char* name;
  double width;
  double expectedFontSize;
  std::string expectedText;
};

TEST(TextLayout, ShrinksToTheMinimumScaleThenTruncates) {
  const Environment environment = testing::fakeEnvironment();
  // Ten characters at 20 points are 120 wide.
  const ShrinkCase cases[] = {
      {"fits at full size", 120, 20, "ABCDEFGHIJ"},
      {"shrinks to fit", 90, 15, "ABCDEFGHIJ"},
      {"shrinks to the minimum", 60, 10, "ABCDEFGHIJ"},
      {"truncates below the minimum", 40, 10, "ABCDE\xE2\x80\xA6"},
  };
  // Under the fake environment a character is 0.6 of the point size wide: 90 points give 15-point
  // text, 60 points reach the 10-point minimum, and at 40 points even the minimum overflows, so
  // the text is cut.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const View text = Text("ABCDEFGHIJ").font(Font{20}).lineLimit(1).minimumScaleFactor(0.5);
    // The root node reports its final font size and shown text as attributes.
    const LayoutResult result = layout(text, environment, {{0, 0}, {c.width, 100}});
    EXPECT_NEAR(result.root.attributes["fontSize"].get<double>(), c.expectedFontSize, 1e-9);
    EXPECT_EQ(result.root.attributes["text"], c.expectedText);
    // The frame never exceeds the proposed width.
    EXPECT_LE(result.root.frame.size.width, c.width + 1e-9);
  }
}

// Every measurement the layout asks for is bounded by a frame or a line limit: the engine cuts a
// text to what its proposal can show, so an unbounded one would lay out a stored text whole (a
// place name of thousands of line breaks took seconds when the tree asked for its design width).
TEST(TextLayout, EveryMeasurementIsBoundedByAFrameOrALineLimit) {
  // Wraps the environment's engine, logging each options and proposal pair before forwarding;
  // calls is mutable because measure is const.
  struct Recording final : TextEngine {
    std::shared_ptr<const TextEngine> engine;
    mutable std::vector<std::pair<TextOptions, Size>> calls;
    TextMeasurement measure(std::span<const TextRun> runs, const TextOptions& options, Size proposal) const override {
      calls.emplace_back(options, proposal);
      return engine->measure(runs, options, proposal);
    }
    void draw(cairo_t* cairo, const Rect& frame, std::span<const TextRun> runs, const TextOptions& options,
              const Color& color) const override {
      engine->draw(cairo, frame, runs, options, color);
    }
  };
  Environment environment = testing::fakeEnvironment();
  auto recording = std::make_shared<Recording>();
  recording->engine = environment.services.textEngine;
  environment.services.textEngine = recording;
  // Three thousand W's, laid out once with one line that may shrink and once with two lines.
  const std::string longName(3000, 'W');
  const View views[] = {Text(longName).font(Font{20}).lineLimit(1).minimumScaleFactor(0.5),
                        Text(longName).font(Font{20}).lineLimit(2)};
  for (const View& view : views) {
    // Cleared per view so that each view's calls are checked alone.
    recording->calls.clear();
    layout(view, environment, {{0, 0}, {150, 60}});
    ASSERT_FALSE(recording->calls.empty());
    for (const auto& [options, proposal] : recording->calls) {
      // A call passes only if lines are capped by a limit or a finite height and the length is
      // capped by a finite width or a limit: a line limit of 0 with an infinite proposal fails
      // both.
      const bool linesBounded = options.lineLimit > 0 || std::isfinite(proposal.height);
      const bool lengthBounded = std::isfinite(proposal.width) || options.lineLimit > 0;
      EXPECT_TRUE(linesBounded && lengthBounded) << "line limit " << options.lineLimit << ", proposal "
                                                 << proposal.width << " x " << proposal.height;
    }
  }
}

TEST(TextLayout, ContainersPassFontAndColourToTheirTexts) {
  const Environment environment = testing::fakeEnvironment();
  const View stack = VStack({tagged(Text("ab"), "inherits"), tagged(Text("ab").font(Font{20}).foregroundColor(Color::white()), "own")})
                         .font(Font{10})
                         .foregroundColor(Color::rgb(1, 0, 0));
  const LayoutResult result = layout(stack, environment, {{0, 0}, {100, 100}});
  const LayoutNode* inherits = test_support::findTagged(result.root, "inherits");
  const LayoutNode* own = test_support::findTagged(result.root, "own");
  ASSERT_TRUE(inherits && own);
  // Under the fake environment "ab" at 10 points is 12 by 12 and at 20 points 24 by 24, so the
  // stack's font reaches the first text and not the second.
  EXPECT_EQ(inherits->frame.size, (Size{12, 12}));
  // The colour is reported on the text's first child as RGBA hex.
  EXPECT_EQ(inherits->children[0].attributes["color"], "#FF0000FF");
  EXPECT_EQ(own->frame.size, (Size{24, 24}));
  EXPECT_EQ(own->children[0].attributes["color"], "#FFFFFFFF");
}

TEST(TextLayout, PrimaryColourFollowsTheScheme) {
  Environment environment = testing::fakeEnvironment();
  // In the default scheme the primary colour is opaque black; switching to dark makes it opaque
  // white.
  EXPECT_EQ(layout(Text("a"), environment, {{0, 0}, {50, 50}}).root.attributes["color"], "#000000FF");
  environment.colorScheme = ColorScheme::dark;
  EXPECT_EQ(layout(Text("a"), environment, {{0, 0}, {50, 50}}).root.attributes["color"], "#FFFFFFFF");
}

TEST(ImageLayout, MissingArtworkDrawsNothingAndIsReported) {
  auto catalogue = std::make_shared<testing::MapImageCatalogue>();
  // Only "fang" is in the catalogue, so the second image is missing.
  catalogue->add("fang", testing::solidBitmap(4, 4, 0xFFFFFFFF));
  const Environment environment = testing::fakeEnvironment(catalogue);
  const LayoutResult result =
      layout(HStack({Image("fang"), Image("no-such-cat").resizable().frame(10, 10)}), environment, {{0, 0}, {100, 100}});
  // The missing name is reported once, and its node has no payload and found set to false.
  EXPECT_EQ(result.missingImages, std::vector<std::string>{"no-such-cat"});
  const auto images = result.root.findAll("Image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->attributes["found"], true);
  EXPECT_EQ(images[1]->attributes["found"], false);
  EXPECT_EQ(images[1]->payload, nullptr);
}

TEST(ImageLayout, SystemSymbolsAreSizedByTheFont) {
  const Environment environment = testing::fakeEnvironment();
  // Each symbol is a square of its font size: its own 20 points, or the stack's 10 points even for
  // an unknown name.
  const LayoutResult result = layout(HStack({SystemImage("sun.max.fill").font(Font{20}), SystemImage("unknown.symbol")}, VerticalAlignment::center, 0)
                                         .font(Font{10}),
                                     environment, {{0, 0}, {100, 100}});
  const auto symbols = result.root.findAll("SystemImage");
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0]->frame.size, (Size{20, 20}));
  EXPECT_EQ(symbols[0]->attributes["symbol"], "sun.max.fill");
  EXPECT_EQ(symbols[1]->frame.size, (Size{10, 10}));
  EXPECT_EQ(symbols[1]->attributes["found"], false);
}

}  // namespace
}  // namespace purrcast::ui

namespace purrcast::ui {
namespace {

TEST(CustomViews, MeasureDrawAndReportTheirAttributes) {
  CustomView blocks;
  blocks.typeName = "PixelNumber";
  // Fixed at 14 by 7; it fills the left half of its frame with the environment's foreground paint.
  blocks.measure = [](ProposedSize, const Environment&) { return Size{14, 7}; };
  blocks.draw = [](DrawRecorder& recorder, const Rect& frame, const Environment& environment) {
    recorder.fill(Path().addRect({frame.origin, {frame.size.width / 2, frame.size.height}}), environment.foregroundPaint());
  };
  blocks.attributes = {{"text", "21"}, {"block", 1}};
  // Gets the laid-out size, so for a height of 7 the baseline is 6.
  blocks.lastBaseline = [](Size size) { return size.height - 1; };
  const Environment environment = testing::fakeEnvironment();
  const View row = HStack({Custom(blocks), Text("C").font(Font{10})}, VerticalAlignment::lastTextBaseline, 0)
                       .foregroundColor(Color::white());
  const LayoutResult result = layout(row, environment, {{0, 0}, {20, 20}});
  const LayoutNode* custom = result.root.find("PixelNumber");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->attributes["text"], "21");
  // Baselines meet: the block's 6 and the text's 10.
  const LayoutNode* text = result.root.find("Text");
  EXPECT_DOUBLE_EQ(custom->frame.minY() + 6, text->frame.minY() + 10);

  DrawList list;
  // Replays the layout tree into a draw list in the light scheme; the first command must be the
  // custom view's fill.
  DrawRecorder recorder(list, ColorScheme::light);
  appendDrawCommands(result.root, recorder);
  ASSERT_FALSE(list.commands.empty());
  const auto* fill = std::get_if<FillPathCommand>(&list.commands.front().command);
  ASSERT_NE(fill, nullptr);
  // The fill uses the white foreground inherited from the row, and its bounds are half of 14 wide.
  EXPECT_EQ(std::get<Color>(fill->paint), Color::white());
  EXPECT_DOUBLE_EQ(list.commands.front().bounds.size.width, 7);
}

}  // namespace
}  // namespace purrcast::ui
