/*
 * Tests the control's value, the button label derived from it, and its drawing. readValue reads
 * the shared store at a fixed clock. Each test therefore fills a temporary store with weather and
 * sometimes a precipitation nowcast, then checks the Value the provider builds and what
 * controlButtonLabel makes of it: a temperature text, a symbol, and one text line that prefers a
 * fresh nowcast headline over the condition and city. The last tests lay out and render
 * controlView in the control family, to check line wrapping and match stored golden images.
 */
#include <gtest/gtest.h>

#include "control/weather_widget_control.h"
#include "precip/nowcast.h"
#include "tests/support/temporary_groups.h"
#include "toolkit/layout.h"
#include "toolkit/render.h"
#include "toolkit/testing/golden.h"
#include "artwork/artwork.h"

namespace purrcast {
namespace {

using Value = WeatherWidgetControl::Value;
// A fixed clock, so the ages of the weather and the nowcast do not depend on when the test runs.
constexpr Date kNow = 1797172200;  // 2026-12-13T14:30:00Z

// Every read passes kNow, so the ages computed from stored dates are exact.
Value readValue() { return WeatherWidgetControl::Provider::readValue(store::kAppGroupIdentifier, kNow); }

void storeWeather(store::Suite& suite) {
  // Dated five minutes before kNow. Without a weather_date the temperature is not taken up, as
  // WithoutSuiteOrWeather shows.
  suite.setReal("weather_date", kNow - 300);
  // Stored as a comma-separated place. ConditionLineAndCurrentLocation shows that only one part of
  // it reaches the label.
  suite.setString("city", "12 Main Street, Dublin, Ireland");
  suite.setInteger("temperature", 11);
  suite.setString("weather_symbolName", "cloud.fill");
  suite.setString("weather_description", "Cloudy");
}

// A rain forecast that is not yet falling and starts minutesUntilStart after generatedAt. The
// sixty zero bands fill the hour. Saving again replaces the earlier nowcast.
void saveRainNowcast(store::Suite& suite, Date generatedAt, int minutesUntilStart) {
  precip::PrecipitationNowcast nowcast;
  nowcast.isPrecipitating = false;
  nowcast.minutesUntilStart = minutesUntilStart;
  nowcast.peakIntensity = 1.2;
  nowcast.type = "rain";
  nowcast.generatedAt = generatedAt;
  nowcast.minuteBands = std::vector<int>(60, 0);
  nowcast.save(&suite);
}

// The preview is a fixed sample. Its nowcast headline, not the condition, becomes the label's text
// line.
TEST(ControlValue, PreviewValue) {
  const Value preview = WeatherWidgetControl::Provider{}.previewValue();
  EXPECT_EQ(preview, (Value{11, "cloud.sun.fill", "Partly Cloudy", "Dublin", "Rain in 12 min"}));
  EXPECT_EQ(controlButtonLabel(preview), (ControlButtonLabel{"11°", "cloud.sun.fill", "Rain in 12 min"}));
}

// With no suite the value has no temperature, so the label shows a name in place of a degree
// reading.
TEST(ControlValue, WithoutSuiteOrWeather) {
  testing::TemporaryGroups groups;  // no container: no suite
  EXPECT_EQ(readValue(), (Value{std::nullopt, "cloud.fill", "No data yet", "", std::nullopt}));
  EXPECT_EQ(controlButtonLabel(readValue()), (ControlButtonLabel{"Purrcast", "cloud.fill", "No data yet"}));

  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  suite->setInteger("temperature", 9);  // a temperature without "weather_date" is not weather yet
  suite->setString("weather_description", "Mist");
  const Value fresh = readValue();
  EXPECT_EQ(fresh.temperature, std::nullopt);
  // The description is used even though the temperature is not.
  EXPECT_EQ(controlButtonLabel(fresh), (ControlButtonLabel{"Purrcast", "cloud.fill", "Mist"}));
}

TEST(ControlValue, ConditionLineAndCurrentLocation) {
  testing::TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  storeWeather(*suite);
  EXPECT_EQ(controlButtonLabel(readValue()), (ControlButtonLabel{"11°", "cloud.fill", "Cloudy · Dublin"}));
  // This city string becomes an empty city, and the label drops the separator and the place.
  suite->setString("city", "Current Location");
  EXPECT_EQ(readValue().city, "");
  EXPECT_EQ(controlButtonLabel(readValue()).text, "Cloudy");
}

// Minutes left are the start minutes minus the nowcast's age. At 600 s old, 15 leaves 5, while 11
// leaves 1, which reads as starting. A nowcast 1199 s old still counts; at 1200 s it is dropped,
// and the label falls back to the condition and city.
TEST(ControlValue, NowcastHeadlineCountsDownAndExpires) {
  testing::TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite);
  storeWeather(*suite);
  struct Case {
    double ageSeconds;
    int minutesUntilStart;
    std::string text;
  };
  const std::vector<Case> cases = {
      {600, 15, "Rain in 5 min"},      // saved 10 minutes ago: rain in 15 then, 5 now
      {600, 11, "Rain starting"},      // one minute to go
      {1199, 30, "Rain in 10 min"},    // just under 20 minutes old
      {1200, 30, "Cloudy · Dublin"},   // 20 minutes old: ignored
      {1260, 30, "Cloudy · Dublin"},
  };
  for (const auto& [age, start, text] : cases) {
    // Each case saves over the previous nowcast in the same suite, so the cases do not depend on
    // one another.
    saveRainNowcast(*suite, kNow - age, start);
    EXPECT_EQ(controlButtonLabel(readValue()).text, text) << age;
  }
}

// The control's kind string is pinned. The host command line recognises this exact string as a
// control and refuses timelines for it.
TEST(ControlIntent, OpensTheAppAndReturnsNothing) {
  const OpenPurrcastFromControlIntent intent;
  EXPECT_EQ(OpenPurrcastFromControlIntent::title, "Open Purrcast");
  EXPECT_TRUE(OpenPurrcastFromControlIntent::openAppWhenRun);
  [[maybe_unused]] OpenPurrcastFromControlIntent::Result result = intent.perform();
  EXPECT_EQ(WeatherWidgetControl::kind, "com.morva.morva-weather.WeatherWidget");
}

ui::RenderRequest controlRequest() {
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::control;
  request.colorScheme = ui::ColorScheme::dark;
  request.contentMarginsDisabled = true;
  request.now = kNow;
  request.services = ui::defaultServices();
  // The no-op deleter means the shared pointer never deletes the catalogue that artworkCatalogue
  // returns.
  request.services.imageCatalogue =
      std::shared_ptr<const ui::ImageCatalogue>(&artwork::artworkCatalogue(), [](const ui::ImageCatalogue*) {});
  return request;
}

// Finds the Text whose source is the headline and reads the line count and truncation the layout
// recorded on it. Short headlines take one line; the long one takes two rather than being cut.
TEST(ControlLegibility, TheTextLineIsOneLineWhenItFitsAndNeverLosesItsMinutes) {
  struct Case {
    std::string headline;
    int lines;
  };
  const std::vector<Case> cases = {{"Rain in 12 min", 1}, {"Rain stopping", 1}, {"Wintry mix stops in 59 min", 2}};
  for (const auto& [headline, lines] : cases) {
    const Value value{11, "cloud.sun.fill", "Partly Cloudy", "Dublin", headline};
    const auto root = ui::layoutWidget(controlView(value), controlRequest()).content.root;
    const ui::LayoutNode* line = nullptr;
    for (const auto* text : root.findAll("Text")) {
      const auto source = text->attributes.find("source");
      if (source != text->attributes.end() && source->is_string() && source->get<std::string>() == headline) line = text;
    }
    ASSERT_NE(line, nullptr) << headline;
    EXPECT_EQ(line->attributes.value("lines", 0), lines) << headline;
    EXPECT_FALSE(line->attributes.value("truncated", false)) << headline;
  }
}

TEST(ControlGoldens, PreviewAndNoData) {
  const ui::RenderRequest request = controlRequest();
  // The directory comes from a build-time definition. The three images cover the preview, a
  // condition with no nowcast, and no data.
  const std::filesystem::path goldens(PURRCAST_CONTROL_GOLDENS);
  const Value withCondition{14, "cloud.sun.fill", "Partly Cloudy", "Dublin", std::nullopt};
  ui::testing::expectMatchesGolden(ui::renderToImage(controlView(WeatherWidgetControl::Provider{}.previewValue()), request),
                                   goldens / "control-preview.png");
  ui::testing::expectMatchesGolden(ui::renderToImage(controlView(withCondition), request),
                                   goldens / "control-condition.png");
  ui::testing::expectMatchesGolden(
      ui::renderToImage(controlView(Value{std::nullopt, "cloud.fill", "No data yet", "", std::nullopt}), request),
      goldens / "control-no-data.png");
}

}  // namespace
}  // namespace purrcast
