// Tree-based checks of the lock-screen views: texts, pictures, sizes and the accent marks.
#include <gtest/gtest.h>

#include "lock_test_support.h"
#include "tests/support/temporary_groups.h"
#include "widgets/lock/lock_screen_views.h"

namespace purrcast {
namespace {

using testing::dublinEntry;
using testing::imageNames;
using testing::lockRequest;
using testing::nodesOfType;
using testing::textSources;
using ui::RenderingMode;
using ui::WidgetFamily;

// Lays the view out for the family at the pinned test time and returns the root by value; callers
// keep it in a local so node pointers taken from it stay valid.
ui::LayoutNode laidOut(const ui::View& view, WidgetFamily family, RenderingMode mode = RenderingMode::fullColor) {
  return ui::layoutWidget(view, lockRequest(family, mode)).content.root;
}

TEST(LockScreenInline, EmptyEntryReadsZeroQuestionMarkWeather) {
  // A default-constructed entry falls back to zero degrees, a question-mark symbol and the word
  // Weather, all in one 10-point line.
  const auto root = laidOut(LockScreenInlineEntryView{SimpleEntry{}}.body(), WidgetFamily::accessoryInline);
  const auto texts = nodesOfType(root, "Text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->attributes.value("source", ""), "0° [questionmark.circle] Weather");
  EXPECT_EQ(texts[0]->attributes.value("fontSize", 0.0), 10.0);
}

TEST(LockScreenInline, ShowsTemperatureSymbolAndShortPlace) {
  const auto root = laidOut(LockScreenInlineEntryView{dublinEntry()}.body(), WidgetFamily::accessoryInline);
  // Only the part of the place before the comma is kept: "Dublin, Leinster" becomes Dublin.
  EXPECT_EQ(textSources(root), std::vector<std::string>{"14° [cloud.sun.fill] Dublin"});
}

// The place name gives way on the one-line inline widget: shortened, never the temperature.
TEST(LockScreenInline, ALongPlaceNameIsShortenedToFitTheLine) {
  SimpleEntry entry = dublinEntry();
  entry.city = "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch, Cymru";
  // Checked for every screen class the toolkit lists, since the room on the line may differ
  // between them.
  for (const ui::ScreenClass& screen : ui::screenClasses()) {
    ui::RenderRequest request = lockRequest(WidgetFamily::accessoryInline);
    request.screen = screen;
    const auto root = ui::layoutWidget(LockScreenInlineEntryView{entry}.body(), request).content.root;
    const auto texts = nodesOfType(root, "Text");
    ASSERT_EQ(texts.size(), 1u);
    const std::string source = texts[0]->attributes.value("source", "");
    // rfind at position 0 is a starts-with test: temperature and symbol stay whole and the place
    // keeps at least its first letters.
    EXPECT_EQ(source.rfind("14° [cloud.sun.fill] Llanfairpwll", 0), 0u) << source;
    // The ellipsis is three bytes in UTF-8, hence the last three bytes. truncated stays false
    // because the view shortened the text itself rather than leaving the layout to cut it.
    EXPECT_EQ(source.substr(source.size() - 3), "…") << source;
    EXPECT_FALSE(texts[0]->attributes.value("truncated", false)) << screen.name();
  }
}

TEST(LockScreenSwitcher, DrawsTheChosenViewOrNothing) {
  struct Case {
    LockScreenWidgetType type;
    WidgetFamily family;
    std::vector<std::string> images;
    std::vector<std::string> texts;
  };
  using T = LockScreenWidgetType;
  // The last two cases pair a type with a family it was not made for, and both must draw neither
  // image nor text.
  const std::vector<Case> cases = {
      {T::standard, WidgetFamily::accessoryInline, {}, {"14° [cloud.sun.fill] Dublin"}},
      {T::standard, WidgetFamily::accessoryCircular, {"catw3"}, {}},
      {T::standard, WidgetFamily::accessoryRectangular, {"sunny-white", "premium-cat-4"}, {"14°", "Dublin"}},
      {T::lockCatCircular, WidgetFamily::accessoryCircular, {"lock-cat"}, {"14°"}},
      {T::noCatRectangular, WidgetFamily::accessoryRectangular, {"sunny-white"}, {"14°", "Dublin"}},
      {T::lockCatCircular, WidgetFamily::accessoryRectangular, {}, {}},
      {T::catw00Rectangular, WidgetFamily::accessoryInline, {}, {}},
  };
  for (const auto& [type, family, images, texts] : cases) {
    const auto root = laidOut(LockScreenWidgetEntryViewSwitcher{dublinEntry(), type}.body(), family);
    // name(type) and ui::name(family) only label a failing case.
    EXPECT_EQ(imageNames(root), images) << name(type) << " " << ui::name(family);
    EXPECT_EQ(textSources(root), texts) << name(type) << " " << ui::name(family);
  }
}

TEST(LockScreenCircular, OverlayAndTemperatureSizes) {
  // With this image and these flags the condition symbol is about 11 points wide, and the 28-point
  // cat is scaled without smoothing.
  const auto overlay = laidOut(LockScreenCircularEntryView{dublinEntry(), "hermes-new", false, true}.body(),
                               WidgetFamily::accessoryCircular);
  const auto symbols = nodesOfType(overlay, "SystemImage");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]->attributes.value("symbol", ""), "cloud.sun.fill");
  EXPECT_NEAR(symbols[0]->frame.size.width, 11, 0.5);
  const auto cat = nodesOfType(overlay, "Image");
  ASSERT_EQ(cat.size(), 1u);
  EXPECT_NEAR(cat[0]->frame.size.width, 28, 0.5);
  EXPECT_EQ(cat[0]->attributes.value("interpolation", ""), "none");

  // The other pair of flags shrinks the cat to 20 points and adds a 12-point temperature.
  const auto withTemperature = laidOut(LockScreenCircularEntryView{dublinEntry(), "lock-cat", true, false}.body(),
                                       WidgetFamily::accessoryCircular);
  EXPECT_NEAR(nodesOfType(withTemperature, "Image")[0]->frame.size.width, 20, 0.5);
  EXPECT_EQ(nodesOfType(withTemperature, "Text")[0]->attributes.value("fontSize", 0.0), 12.0);
}

TEST(LockScreenRectangular, PlaceTextSizeAndFitFirstCandidate) {
  struct Case {
    std::string city;
    double placeSize;
  };
  // The place font steps down one point as the name grows: 6 characters get 10, 11 get 9 and 16
  // get 8, while the temperature stays at 18.
  for (const auto& [city, placeSize] : std::vector<Case>{{"Dublin", 10}, {"Ballymurphy", 9}, {"Ballymurphy Road", 8}}) {
    SimpleEntry entry = dublinEntry();
    entry.city = city;
    const auto root = laidOut(LockScreenRectangularEntryView{entry, "premium-cat-4", true}.body(),
                              WidgetFamily::accessoryRectangular);
    const auto texts = nodesOfType(root, "Text");
    ASSERT_EQ(texts.size(), 2u) << city;
    EXPECT_EQ(texts[0]->attributes.value("fontSize", 0.0), 18.0);
    EXPECT_EQ(texts[1]->attributes.value("source", ""), city);
    EXPECT_EQ(texts[1]->attributes.value("fontSize", 0.0), placeSize) << city;
    // A short place keeps the big cat.
    if (city == "Dublin") {
      // chosen is the index of the ViewThatFits candidate that fitted, and -1 is only the fallback
      // when the attribute is absent, so 0 means the first candidate.
      EXPECT_EQ(nodesOfType(root, "ViewThatFits")[0]->attributes.value("chosen", -1), 0);
    }
  }
}

TEST(LockScreenRectangular, TooWideForAnyCatDropsTheCatThenShrinks) {
  SimpleEntry entry = dublinEntry();
  // An eight-digit negative temperature and a 39-letter place are too wide for every candidate
  // that keeps the cat.
  entry.temperature = -12345678;
  entry.city = "Llanfairpwllgwyngyllgogerychwyrndrobwll";
  const auto root = laidOut(LockScreenRectangularEntryView{entry, "premium-cat-4", true}.body(),
                            WidgetFamily::accessoryRectangular);
  const auto chosen = nodesOfType(root, "ViewThatFits")[0]->attributes.value("chosen", -1);
  // A choice of 2 or later, together with sunny-white as the only image, shows the cat was given
  // up before the text was shrunk.
  EXPECT_GE(chosen, 2);
  EXPECT_EQ(imageNames(root), std::vector<std::string>{"sunny-white"});
  for (const auto* node : nodesOfType(root, "Text")) {
    // Every text must end within 160 points; the extra half point allows for rounding.
    EXPECT_LE(node->frame.maxX(), 160.5) << node->attributes.value("source", "");
  }
}

TEST(LockScreenAccents, MarkedOnlyInAccentedMode) {
  struct Case {
    ui::View view;
    WidgetFamily family;
    std::size_t accentedMarks;
  };
  const auto entry = dublinEntry();
  // The rain-watch content marks two parts whether or not a rain signal is passed.
  const std::vector<Case> cases = {
      {LockScreenCircularEntryView{entry, "lock-cat", true, false}.body(), WidgetFamily::accessoryCircular, 2},
      {LockScreenRectangularEntryView{entry, "cheeky", true}.body(), WidgetFamily::accessoryRectangular, 3},
      {LockScreenConditionCircularView{entry}.body(), WidgetFamily::accessoryCircular, 1},
      {LockScreenRainWatchView::content(entry, precip::WidgetRainSignal{0.4, std::nullopt, "rain"}),
       WidgetFamily::accessoryRectangular, 2},
      {LockScreenRainWatchView::content(entry, std::nullopt), WidgetFamily::accessoryRectangular, 2},
  };
  for (const auto& [view, family, marks] : cases) {
    for (auto mode : {RenderingMode::fullColor, RenderingMode::vibrant, RenderingMode::accented}) {
      const auto root = laidOut(view, family, mode);
      // Accent marks appear only when the request asks for accented rendering; full-colour and
      // vibrant layouts must carry none.
      const std::size_t expected = mode == RenderingMode::accented ? marks : 0;
      EXPECT_EQ(nodesOfType(root, "widgetAccentable").size(), expected) << ui::name(mode);
    }
  }
}

TEST(LockScreenRainWatch, ReadsTheSignalFromTheStore) {
  testing::TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  const auto entry = dublinEntry();

  // The fresh store holds no rain keys yet, so the view reads No rain due and shows only the
  // condition artwork.
  auto root = laidOut(LockScreenRainWatchView{entry}.body(), WidgetFamily::accessoryRectangular);
  EXPECT_EQ(textSources(root), (std::vector<std::string>{"14°", "No rain due"}));
  EXPECT_EQ(imageNames(root), std::vector<std::string>{"sunny-white"});

  // Snow is due half an hour after the pinned time. The chance 0.375 rounds to 38%, the type is
  // upper-cased and the start reads 3pm.
  suite->setBoolean("precip_expected", true);
  suite->setReal("precip_chance", 0.375);
  suite->setReal("precip_start_epoch", testing::kLockTestNow + 1800);
  suite->setString("precip_type", "snow");
  root = laidOut(LockScreenRainWatchView{entry}.body(), WidgetFamily::accessoryRectangular);
  EXPECT_EQ(textSources(root), (std::vector<std::string>{"SNOW 38%", "from 3pm · 14°"}));
  EXPECT_EQ(nodesOfType(root, "SystemImage")[0]->attributes.value("symbol", ""), "snowflake");
}

TEST(LockScreenCondition, ArtworkWithFivePointsOfPadding) {
  const auto root = laidOut(LockScreenConditionCircularView{dublinEntry()}.body(), WidgetFamily::accessoryCircular);
  const auto images = nodesOfType(root, "Image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->attributes.value("name", ""), "sunny-white");
  // The condition view shows only artwork, about 62 points wide once its padding is taken.
  EXPECT_NEAR(images[0]->frame.size.width, 62, 0.5);
}

}  // namespace
}  // namespace purrcast
