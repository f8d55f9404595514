// Texts and images as the tree reports them: final string and size, missing artwork, symbols.
#include <gtest/gtest.h>

#include "tests/toolkit/layout_test_support.h"

namespace purrcast::ui {
namespace {

using test_support::tagged;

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const View text = Text("ABCDEFGHIJ").font(Font{20}).lineLimit(1).minimumScaleFactor(0.5);
    const LayoutResult result = layout(text, environment, {{0, 0}, {c.width, 100}});
    EXPECT_NEAR(result.root.attributes["fontSize"].get<double>(), c.expectedFontSize, 1e-9);
    EXPECT_EQ(result.root.attributes["text"], c.expectedText);
    EXPECT_LE(result.root.frame.size.width, c.width + 1e-9);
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
  EXPECT_EQ(inherits->frame.size, (Size{12, 12}));
  EXPECT_EQ(inherits->children[0].attributes["color"], "#FF0000FF");
  EXPECT_EQ(own->frame.size, (Size{24, 24}));
  EXPECT_EQ(own->children[0].attributes["color"], "#FFFFFFFF");
}

TEST(TextLayout, PrimaryColourFollowsTheScheme) {
  Environment environment = testing::fakeEnvironment();
  EXPECT_EQ(layout(Text("a"), environment, {{0, 0}, {50, 50}}).root.attributes["color"], "#000000FF");
  environment.colorScheme = ColorScheme::dark;
  EXPECT_EQ(layout(Text("a"), environment, {{0, 0}, {50, 50}}).root.attributes["color"], "#FFFFFFFF");
}

TEST(ImageLayout, MissingArtworkDrawsNothingAndIsReported) {
  auto catalogue = std::make_shared<testing::MapImageCatalogue>();
  catalogue->add("fang", testing::solidBitmap(4, 4, 0xFFFFFFFF));
  const Environment environment = testing::fakeEnvironment(catalogue);
  const LayoutResult result =
      layout(HStack({Image("fang"), Image("no-such-cat").resizable().frame(10, 10)}), environment, {{0, 0}, {100, 100}});
  EXPECT_EQ(result.missingImages, std::vector<std::string>{"no-such-cat"});
  const auto images = result.root.findAll("Image");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->attributes["found"], true);
  EXPECT_EQ(images[1]->attributes["found"], false);
  EXPECT_EQ(images[1]->payload, nullptr);
}

TEST(ImageLayout, SystemSymbolsAreSizedByTheFont) {
  const Environment environment = testing::fakeEnvironment();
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
