// The activity's rules and its views as laid out at a fixed now.
#include <gtest/gtest.h>

#include "activity/activity_demos.h"
#include "activity/live_activity.h"
#include "activity_test_support.h"

namespace purrcast {
namespace {

using State = WeatherWidgetAttributes::ContentState;
using testing::kActivityTestNow;

// Builds a state positionally: 14 degrees, Showers, headline Rain in 2 min, type Rain, event 120
// seconds after the fixed now, window start 300 seconds before it, peak band 1. Only falling and
// the bands vary between calls.
State dublinState(bool falling, std::vector<std::int64_t> bands) {
  return State{14, "cloud.rain.fill", true, "Showers", "Rain in 2 min", "Rain", falling,
               kActivityTestNow + 120, kActivityTestNow - 300, 1, std::move(bands)};
}

TEST(ActivityHeader, NamesTheFirstWetRunWhenItEnds) {
  const WeatherWidgetAttributes dublin{"Dublin, Leinster"};
  struct Case {
    bool falling;
    std::vector<std::int64_t> bands;
    std::string header;
  };
  // Per these cases, a duration is added only for a dry state whose first wet run lasts at least
  // two minutes and ends inside the bands. In {0, 0, 1, 1, 1, 0}, bands 2 to 4 are wet and then a
  // 0 follows, giving 3 MIN OF RAIN.
  const std::vector<Case> cases = {
      {false, {0, 0, 1, 1, 1, 0}, "DUBLIN · 14° · 3 MIN OF RAIN"},
      {false, {0, 0, 1, 1, 1}, "DUBLIN · 14°"},      // the run reaches the end
      {false, {0, 2, 0, 3, 3, 3, 0}, "DUBLIN · 14°"},  // a first run of one minute
      {false, {3, 2, 0}, "DUBLIN · 14° · 2 MIN OF RAIN"},
      {false, {}, "DUBLIN · 14°"},
      {true, {0, 0, 1, 1, 1, 0}, "DUBLIN · 14°"},  // already falling
  };
  for (const auto& [falling, bands, header] : cases) {
    EXPECT_EQ(activityHeaderLine(dublin, dublinState(falling, bands)), header);
  }
  // The duration uses the type label in capitals, and the place is upper-cased beyond ASCII, so
  // zürich becomes ZÜRICH.
  State snow = dublinState(false, {0, 1, 1, 0});
  snow.typeLabel = "Wintry mix";
  EXPECT_EQ(activityHeaderLine(WeatherWidgetAttributes{"zürich"}, snow), "ZÜRICH · 14° · 2 MIN OF WINTRY MIX");
}

TEST(ActivityRules, GlyphColoursAndLabels) {
  struct Case {
    std::string typeLabel;
    std::int64_t peakBand;
    ui::ColorScheme scheme;
    std::string glyph;
  };
  // Rain at band 1 and drizzle at 0 draw light-rain, while rain at 2 draws rain. Wintry mix and
  // hail share sleet, and the dark scheme adds -white.
  const std::vector<Case> cases = {
      {"Rain", 1, ui::ColorScheme::dark, "light-rain-white"}, {"Rain", 2, ui::ColorScheme::light, "rain"},
      {"Snow", 3, ui::ColorScheme::light, "snow"},            {"Sleet", 0, ui::ColorScheme::dark, "sleet-white"},
      {"Wintry mix", 1, ui::ColorScheme::light, "sleet"},     {"Hail", 3, ui::ColorScheme::light, "sleet"},
      {"Drizzle", 0, ui::ColorScheme::light, "light-rain"},
  };
  for (const auto& [label, band, scheme, glyph] : cases) {
    EXPECT_EQ(precipGlyphAssetName(label, band, scheme), glyph) << label;
  }
  // Hail in the dark scheme uses the system purple as its primary, with a custom violet as its
  // secondary.
  EXPECT_EQ(activityColors("Hail", ui::ColorScheme::dark).primary, ui::SystemColor::purple.dark);
  EXPECT_EQ(activityColors("Hail", ui::ColorScheme::dark).secondary, ui::Color::rgb(0.55, 0.45, 1.0));
  EXPECT_EQ(activityColors("Rain", ui::ColorScheme::light).primary, ui::SystemColor::cyan.light);
  EXPECT_EQ(activityColors("Sleet", ui::ColorScheme::light).primary, ui::Color::rgb(0.95, 0.95, 0.95));

  // While precipitation falls, the next change is drying, so both labels read DRY; a dry state
  // names its type instead.
  State falling = dublinState(true, {});
  EXPECT_EQ(arrivalLabel(falling), "DRY");
  EXPECT_EQ(untilCaption(falling), "UNTIL DRY");
  State dry = dublinState(false, {});
  dry.typeLabel = "Snow";
  EXPECT_EQ(arrivalLabel(dry), "SNOW");
  EXPECT_EQ(untilCaption(dry), "UNTIL SNOW");
  // The label is built from the headline, the place and the condition text, not the type label, so
  // changing the type to Snow still reads Rain in 2 min.
  EXPECT_EQ(activityAccessibilityLabel(WeatherWidgetAttributes{"Dublin"}, dry),
            "Rain in 2 min in Dublin. Currently 14 degrees, Showers.");
}

TEST(ActivityViews, CountdownAndBarStandAtTheHostsNow) {
  const WeatherWidgetAttributes dublin{"Dublin"};
  State state = dublinState(false, {0, 0, 1, 1, 0});
  auto root = testing::layOut(dublin, state, ActivityPresentation::lockScreen);
  auto texts = testing::texts(root);
  // The headline comes first and the countdown last; an event 120 seconds away reads 2:00.
  EXPECT_EQ(texts.front(), "Rain in 2 min");
  EXPECT_EQ(texts.back(), "2:00");
  // The label row gives the event's clock time, two minutes after the fixed now.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "RAIN 2:32 PM"), texts.end());
  EXPECT_NE(root.find("GeometryReader"), nullptr);  // the progress bar
  EXPECT_EQ(testing::findLabel(root), "Rain in 2 min in Dublin. Currently 14 degrees, Showers.");

  // Passed: "now", the bar stands full, the label row keeps the event time.
  state.eventDate = kActivityTestNow - 60;
  // Sixty seconds past the event, the countdown reads now, while the label row still shows the
  // event time, a minute before the fixed now.
  root = testing::layOut(dublin, state, ActivityPresentation::lockScreen);
  texts = testing::texts(root);
  EXPECT_EQ(texts.back(), "now");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "RAIN 2:29 PM"), texts.end());

  // Not after the window start: no bar at all, the label row remains.
  state.eventDate = state.windowStart;
  root = testing::layOut(dublin, state, ActivityPresentation::lockScreen);
  EXPECT_EQ(root.find("GeometryReader"), nullptr);
  texts = testing::texts(root);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "NOW"), texts.end());
}

TEST(ActivityViews, ExpandedIslandRegions) {
  State falling = dublinState(true, {2, 2, 1, 0});
  falling.headline = "Rain stops in 2 min";
  const auto root = testing::layOut(WeatherWidgetAttributes{"Dublin, Leinster"}, falling, ActivityPresentation::expanded);
  // Island order: temperature, the place up to its comma in capitals, countdown, caption, both
  // ends of the label row, then the headline in capitals.
  EXPECT_EQ(testing::texts(root), (std::vector<std::string>{"14°", "DUBLIN", "2:00", "UNTIL DRY", "NOW", "DRY 2:32 PM",
                                                            "RAIN STOPS IN 2 MIN"}));
  const auto images = testing::images(root);
  // The glyph follows peakBand 1, not the 2s in minuteBands, hence light-rain rather than rain.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0], "light-rain-white");  // the island is dark whatever the scheme
}

TEST(ActivityViews, CompactAndMinimal) {
  // The hail demo's compact island shows only the glyph and a 4:00 countdown, and its minimal one
  // shows only the glyph.
  const auto demo = activityDemo("hail", kActivityTestNow);
  ASSERT_TRUE(demo);
  auto compact = testing::layOut(demo->attributes, demo->state, ActivityPresentation::compact);
  EXPECT_EQ(testing::images(compact), std::vector<std::string>{"sleet-white"});
  EXPECT_EQ(testing::texts(compact), std::vector<std::string>{"4:00"});
  auto minimal = testing::layOut(demo->attributes, demo->state, ActivityPresentation::minimal);
  EXPECT_EQ(testing::images(minimal), std::vector<std::string>{"sleet-white"});
  const auto configuration = activityConfigurationJson(demo->attributes, demo->state);
  // The configuration JSON carries the widget URL and a keyline tint taken from hail's dark
  // primary colour.
  EXPECT_EQ(configuration["widgetURL"], "purrcast://home");
  EXPECT_DOUBLE_EQ(configuration["keylineTint"]["red"].get<double>(), ui::SystemColor::purple.dark.red);
}

std::string sourceOf(const ui::LayoutNode* node) {
  const auto found = node->attributes.find("source");
  // An absent or non-string source gives an empty string.
  return found != node->attributes.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The drawn text whose source is `source`, or nullptr.
const ui::LayoutNode* textNode(const ui::LayoutNode& root, const std::string& source) {
  for (const auto* node : root.findAll("Text")) {
    if (sourceOf(node) == source) return node;
  }
  return nullptr;
}

double fontSize(const ui::LayoutNode* node) {
  // 0 stands for a missing node or a missing or non-numeric size, so a failed search fails the
  // size check instead of dereferencing null.
  if (node == nullptr) return 0;
  const auto found = node->attributes.find("fontSize");
  return found != node->attributes.end() && found->is_number() ? found->get<double>() : 0;
}

TEST(ActivityLegibility, LabelRowAndCaptionsAtTheirDesignSize) {
  // Each column keeps its own height, so nothing shrinks to fit one: the label row at 8 points on
  // the banner and in the island, the island's captions at 9, the header at 10.
  const auto demo = activityDemo("dry", kActivityTestNow);
  ASSERT_TRUE(demo);
  // The dry demo's event is nine minutes after the fixed now: headline Rain in 9 min, label row
  // RAIN 2:39 PM, and a five-minute run in the header.
  const auto banner = testing::layOut(demo->attributes, demo->state, ActivityPresentation::lockScreen);
  EXPECT_EQ(fontSize(textNode(banner, "NOW")), 8);
  EXPECT_EQ(fontSize(textNode(banner, "RAIN 2:39 PM")), 8);
  EXPECT_EQ(fontSize(textNode(banner, "DUBLIN · 14° · 5 MIN OF RAIN")), 10);
  EXPECT_EQ(fontSize(textNode(banner, "Rain in 9 min")), 15);
  const auto expanded = testing::layOut(demo->attributes, demo->state, ActivityPresentation::expanded);
  EXPECT_EQ(fontSize(textNode(expanded, "NOW")), 8);
  EXPECT_EQ(fontSize(textNode(expanded, "UNTIL RAIN")), 9);
  EXPECT_EQ(fontSize(textNode(expanded, "DUBLIN")), 9);
}

TEST(ActivityLegibility, ThePlaceGivesWayToTheReadings) {
  const WeatherWidgetAttributes longPlace{"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch, Anglesey"};
  const State state = dublinState(false, {0, 1, 1, 1, 0});
  const auto banner = testing::layOut(longPlace, state, ActivityPresentation::lockScreen);
  // A truncated place splits the header into two Text nodes, and the readings keep their own node,
  // which starts with the separator.
  const auto* readings = textNode(banner, " · 14° · 3 MIN OF RAIN");
  ASSERT_NE(readings, nullptr);
  // The readings must stay whole; only the place gives way.
  EXPECT_FALSE(readings->attributes.value("truncated", false));
  const auto* place = textNode(banner, "LLANFAIRPWLLGWYNGYLLGOGERYCHWYRNDROBWLLLLANTYSILIOGOGOGOCH");
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(place->attributes.value("truncated", false));
  EXPECT_EQ(fontSize(place), 7);  // the line shrank as far as it may before the name was cut

  // A name that fits once the whole line is smaller keeps the line in one size.
  const auto longer = testing::layOut(WeatherWidgetAttributes{"Truth or Consequences, New Mexico"},
                                        dublinState(false, {0, 1, 1, 1, 1, 1, 1, 1, 1, 0}), ActivityPresentation::lockScreen);
  // Eight wet bands give 8 MIN OF RAIN. The text after the comma is dropped, and the whole line
  // stays in one Text node.
  const auto* line = textNode(longer, "TRUTH OR CONSEQUENCES · 14° · 8 MIN OF RAIN");
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->attributes.value("truncated", false));
  // The line shrinks below the header's 10 points but not past the floor of 7.
  EXPECT_GE(fontSize(line), 7);
  EXPECT_LT(fontSize(line), 10);

  // Nothing in any presentation is drawn under 7 points.
  for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded, ActivityPresentation::compact}) {
    const auto laidOut = testing::layOut(longPlace, state, presentation);  // outlives the nodes found in it
    for (const auto* text : laidOut.findAll("Text")) {
      // Texts without a source are not checked.
      if (sourceOf(text).empty()) continue;
      // The small tolerance allows for computed sizes that land a hair under 7.
      EXPECT_GE(fontSize(text), 7 - 1e-9) << sourceOf(text);
    }
  }
}

TEST(ActivityLegibility, ALongCountdownStaysOnOneLineInTheCompactIsland) {
  State state = dublinState(false, {});
  // An event 100 minutes away gives the five-character countdown 100:00.
  state.eventDate = kActivityTestNow + 100 * 60;
  const auto compact = testing::layOut(WeatherWidgetAttributes{"Dublin"}, state, ActivityPresentation::compact);
  const auto* countdown = textNode(compact, "100:00");
  ASSERT_NE(countdown, nullptr);
  // It must stay on one line, uncut, and within 46 points of width.
  EXPECT_EQ(countdown->attributes.value("lines", 0), 1);
  EXPECT_FALSE(countdown->attributes.value("truncated", false));
  EXPECT_LE(countdown->frame.size.width, 46 + 1e-9);
}

}  // namespace
}  // namespace purrcast
