/*
 * Checks the lock-screen rules that need no rendering: the view each widget variant draws in each
 * family, the fallbacks and sizes of the temperature and place texts, truncation by whole
 * characters, and the two rain-watch lines. The switcher test walks every variant index against
 * every family and expects a choice only for the listed pairs.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "widgets/lock/lock_screen_views.h"

namespace purrcast {
namespace {

using ui::WidgetFamily;
using Choice = LockScreenViewChoice;

struct SwitcherCase {
  LockScreenWidgetType type;
  WidgetFamily family;
  std::optional<Choice> expected;
};

// Circular choices always carry an image and never the cat flag. Rectangular ones carry neither
// temperature nor overlay.
Choice circular(const char* image, bool temperature, bool overlay) {
  return Choice{Choice::View::circular, std::string(image), temperature, overlay, false};
}
Choice rectangular(std::optional<std::string> image, bool showCat) {
  return Choice{Choice::View::rectangular, std::move(image), false, false, showCat};
}

TEST(LockScreenSwitcher, PicksTheViewByVariantThenFamily) {
  using T = LockScreenWidgetType;
  const std::vector<SwitcherCase> offered = {
      {T::standard, WidgetFamily::accessoryCircular, circular("catw3", false, false)},
      {T::standard, WidgetFamily::accessoryRectangular, rectangular("premium-cat-4", true)},
      {T::standard, WidgetFamily::accessoryInline, Choice{Choice::View::inlineLine, {}, false, false, false}},
      {T::premiumCat6TempCircular, WidgetFamily::accessoryCircular, circular("premium-cat-6", true, false)},
      {T::catw00Rectangular, WidgetFamily::accessoryRectangular, rectangular("catw00-new", true)},
      {T::catw01Circular, WidgetFamily::accessoryCircular, circular("sap7", false, false)},
      {T::catweCircular, WidgetFamily::accessoryCircular, circular("cat-we", false, false)},
      {T::catWithWeatherOverlayCircular, WidgetFamily::accessoryCircular, circular("hermes-new", false, true)},
      {T::noCatRectangular, WidgetFamily::accessoryRectangular, rectangular(std::nullopt, false)},
      {T::lockCatCircular, WidgetFamily::accessoryCircular, circular("lock-cat", true, false)},
      {T::lockCatRectangular, WidgetFamily::accessoryRectangular, rectangular("cheeky", true)},
      {T::lockCatRectangular2, WidgetFamily::accessoryRectangular, rectangular("girl-cat-widget", true)},
  };
  // Every other pairing of the ten variants with every family draws nothing.
  int drawn = 0;
  // Requires the variants to be numbered from 0 without gaps up to lockCatRectangular2, the last
  // one.
  for (int typeIndex = 0; typeIndex <= static_cast<int>(T::lockCatRectangular2); ++typeIndex) {
    const auto type = static_cast<T>(typeIndex);
    for (WidgetFamily family : ui::kAllWidgetFamilies) {
      std::optional<Choice> expected;
      for (const auto& row : offered) {
        // The last matching row wins; no pair appears twice in the table.
        if (row.type == type && row.family == family) expected = row.expected;
      }
      EXPECT_EQ(lockScreenViewChoice(type, family), expected) << name(type) << " in " << ui::name(family);
      if (expected) ++drawn;
    }
  }
  // A row whose type and family never come up in the loop would leave drawn short of the row
  // count.
  EXPECT_EQ(drawn, static_cast<int>(offered.size()));
}

TEST(LockScreenTexts, TemperatureAndPlaceFallBack) {
  SimpleEntry empty;
  // A default entry reads as 0° with the place "Weather", and an empty city also gives "Weather".
  EXPECT_EQ(lockScreenTemperatureText(empty), "0°");
  EXPECT_EQ(lockScreenPlaceText(empty), "Weather");
  empty.city = "";
  EXPECT_EQ(lockScreenPlaceText(empty), "Weather");
  SimpleEntry entry;
  entry.temperature = -3;
  entry.city = "8 Main Street, Dublin, Ireland";
  EXPECT_EQ(lockScreenTemperatureText(entry), "-3°");
  // From the full address, only "Dublin" is kept as the place.
  EXPECT_EQ(lockScreenPlaceText(entry), "Dublin");
}

TEST(LockScreenTexts, PlaceTextSizeFollowsTheCharacterCount) {
  struct Case {
    std::string place;
    double size;
  };
  // Sizes go by characters, not bytes. Counts of 3 to 10 give 10 points, 11 and 14 give 9, and 16
  // and 17 give 8.
  const std::vector<Case> cases = {
      {"Dublin", 10},            // 6
      {"Ballymurphy", 9},        // 11
      {"Ballymurphy Road", 8},   // 16
      {"Kilkenny 1", 10},        // 10
      {"Dún Laoghaire!", 9},     // 14 characters, 15 bytes
      {"Saint-Jean-de-Luz", 8},  // 17
      {"東京都", 10},             // 3 characters, 9 bytes
  };
  for (const auto& [place, size] : cases) EXPECT_EQ(lockScreenPlaceTextSize(place), size) << place;
  EXPECT_EQ(characterCount("e\xCC\x81tude"), 5u);  // a combining accent is part of its letter
}

TEST(LockScreenTexts, FirstCharactersCutsWholeCharacters) {
  // A text no longer than the count comes back unchanged and an empty one stays empty. A longer
  // text keeps that many whole characters and gains an ellipsis.
  const std::tuple<std::string, std::size_t, std::string> cases[] = {
      {"Dublin", 6, "Dublin"},
      {"Dublin", 10, "Dublin"},
      {"Llanfairpwll", 5, "Llanf…"},
      {"e\xCC\x81tude", 1, "e\xCC\x81…"},  // the accent stays with its letter
      {"東京都渋谷区", 3, "東京都…"},
      {"", 3, ""},
  };
  for (const auto& [text, count, expected] : cases) EXPECT_EQ(firstCharacters(text, count), expected) << text;
}

TEST(RainWatchTexts, MainLineRoundsTheChanceAndNamesTheKind) {
  struct Case {
    double chance;
    std::string type;
    std::string line;
  };
  // The chance is rounded to the nearest percent: 0.375 gives 38 and 0.994 gives 99. "Snow",
  // "SNOW" and "heavySnow" read SNOW, while "sleet" and an empty type read RAIN.
  const std::vector<Case> cases = {
      {0.375, "rain", "RAIN 38%"}, {0.4, "Snow", "SNOW 40%"},  {0.3, "SNOW", "SNOW 30%"},
      {0.5, "sleet", "RAIN 50%"},  {1.0, "heavySnow", "SNOW 100%"}, {0.994, "", "RAIN 99%"},
  };
  for (const auto& [chance, type, line] : cases) {
    EXPECT_EQ(rainWatchMainLine(precip::WidgetRainSignal{chance, std::nullopt, type}), line) << chance << " " << type;
  }
}

TEST(RainWatchTexts, StartsMoreThan900SecondsAwayReadAsAnHour) {
  constexpr Date now = 1797172200;  // 14:30 UTC
  SimpleEntry entry;
  entry.temperature = 14;
  const ui::DateFormatContext utc{"en_US", "UTC"};
  struct Case {
    std::optional<Date> start;
    std::string line;
  };
  // An absent start, a past one, or one at most 900 seconds away reads "now". Later starts show
  // the start's hour alone, so now + 901, at 14:45, prints "2pm".
  const std::vector<Case> cases = {
      {std::nullopt, "now · 14°"},
      {now - 600, "now · 14°"},
      {now + 900, "now · 14°"},
      {now + 901, "from 2pm · 14°"},
      {now + 1800, "from 3pm · 14°"},
      {now + 9 * 3600, "from 11pm · 14°"},
  };
  for (const auto& [start, line] : cases) {
    EXPECT_EQ(rainWatchTimingLine(precip::WidgetRainSignal{0.4, start, "rain"}, entry, now, utc), line);
  }
  // The hour is taken in the context's zone, including summer time.
  const ui::DateFormatContext dublinSummer{"en_US", "Europe/Dublin"};
  EXPECT_EQ(rainWatchTimingLine(precip::WidgetRainSignal{0.4, 1784037600.0, "rain"}, entry, 1784037600.0 - 3600,
                                dublinSummer),
            "from 3pm · 14°");  // 2026-07-14T14:00Z is 15:00 in Dublin
}

}  // namespace
}  // namespace purrcast
