/*
 * Drives Provider against a fixed clock and a fresh temporary groups root per test. SetUp installs
 * the clock and TearDown removes it, so every date Provider reads is kNow. Each test writes keys
 * into the suite and then reads back either a whole timeline, a single entry from buildEntry, the
 * placeholder, or an entry's JSON form.
 */
#include "timeline/main_provider.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temporary_groups.h"

namespace purrcast {
namespace {

using testing::TemporaryGroups;

// Every expected date below is kNow plus an offset, so the cases read as times relative to now.
constexpr Date kNow = 1'765'000'000;

class MainProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { setCurrentClock(&clock_); }
  void TearDown() override { setCurrentClock(nullptr); }

  Timeline<SimpleEntry> timeline() {
    Timeline<SimpleEntry> result;
    int calls = 0;
    // The completion captures locals by reference, and calls is checked as soon as getTimeline
    // returns, so the answer must be delivered synchronously and exactly once.
    Provider().getTimeline({}, [&](Timeline<SimpleEntry> answer) {
      result = std::move(answer);
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return result;
  }

  FixedClock clock_{kNow};
  // Built after the clock and destroyed before it; each test gets its own root, so suite writes
  // never leak between tests.
  TemporaryGroups groups_;
};

struct TransitionCase {
  const char* name;
  std::optional<double> sunriseOffset;
  std::optional<double> sunsetOffset;
  std::vector<std::pair<double, bool>> expected;  // (offset from now, daylight)
};

TEST_F(MainProviderTest, TransitionsWithinTheNextHalfHour) {
  // The cases share one suite and overwrite both keys each time. The expected entries fall at now,
  // at each stored time strictly inside the next 1800 seconds, and at now+1800. For example,
  // sunrise at +600 gives night at 0, day at 600 and day at 1800. A sunset at exactly +1800 adds
  // no separate entry, and a sunrise at exactly now already counts as day at 0.
  const TransitionCase cases[] = {
      {"no keys: always night", std::nullopt, std::nullopt, {{0, false}, {1800, false}}},
      {"sunrise in 10 minutes", 600, 43200, {{0, false}, {600, true}, {1800, true}}},
      {"sunset in 10 minutes", -3600, 600, {{0, true}, {600, false}, {1800, false}}},
      {"both ahead, stored out of order", 1200, 300, {{0, false}, {300, false}, {1200, false}, {1800, false}}},
      {"sunrise exactly now", 0, 43200, {{0, true}, {1800, true}}},
      {"sunset exactly at the horizon", -3600, 1800, {{0, true}, {1800, false}}},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.name);
    auto suite = groups_.suite();
    // Offsets are stored as absolute dates; a case with no offset stores 0.0.
    suite->setReal("sunrise", example.sunriseOffset ? kNow + *example.sunriseOffset : 0.0);
    suite->setReal("sunset", example.sunsetOffset ? kNow + *example.sunsetOffset : 0.0);
    if (!example.sunriseOffset) suite->setString("sunrise", "absent");  // wrong kind reads as absent
    auto result = timeline();
    ASSERT_EQ(result.entries.size(), example.expected.size());
    for (std::size_t index = 0; index < example.expected.size(); ++index) {
      EXPECT_DOUBLE_EQ(result.entries[index].date, kNow + example.expected[index].first) << index;
      EXPECT_EQ(result.entries[index].isDaylight, example.expected[index].second) << index;
    }
    // Every case, including the one with no keys, asks to reload when the last entry is reached.
    EXPECT_EQ(result.policy, ReloadPolicy::atEnd());
  }
}

TEST_F(MainProviderTest, ReadsTheSnapshotWithFallbacks) {
  auto suite = groups_.suite();
  suite->setInteger("aqi", 3);
  suite->setReal("current_humidity_percent", 64.5);
  suite->setString("selectedAppTheme", "pink");
  // buildEntry reads the suite directly for one date and group. Only aqi, humidity and the app
  // theme are stored, so the remaining fields show their fallbacks.
  auto entry = Provider::buildEntry(kNow, std::string(store::kAppGroupIdentifier));
  EXPECT_EQ(entry.city, "Loading...");
  EXPECT_EQ(entry.temperature, 0);
  EXPECT_EQ(entry.symbolName, "cloud.fill");
  EXPECT_EQ(entry.widgetTheme, "default");  // the app theme never stands in for the widget theme
  EXPECT_EQ(entry.bandTheme, "pink");
  EXPECT_EQ(entry.aqi, 3);
  EXPECT_EQ(entry.humidity, 64.5);
  EXPECT_EQ(entry.conditionText, "");

  // Overwrites the same key with another kind; humidity is only taken from a real value.
  suite->setInteger("current_humidity_percent", 64);  // an integer is not a real: none
  EXPECT_EQ(Provider::buildEntry(kNow, std::string(store::kAppGroupIdentifier)).humidity, std::nullopt);
}

// With no container the timeline still has two entries, now and now+1800, as in the no-keys case.
// Sunrise falls back to the clock's time and the band theme to "Default Cat".
TEST_F(MainProviderTest, NoSuiteGivesTheFixedValuesDrawnAsNight) {
  // No container at all.
  auto entries = timeline().entries;
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.city, "Loading...");
    EXPECT_EQ(entry.temperature, 0);
    EXPECT_EQ(entry.aqi, 0);
    EXPECT_EQ(entry.isDaylight, false);
    EXPECT_EQ(entry.sunrise, kNow);
    EXPECT_EQ(entry.bandTheme, "Default Cat");
  }
  // A container whose database is garbage behaves the same.
  groups_.suite()->setString("city", "Dublin");
  auto path = *store::Suite::databasePath(store::kAppGroupIdentifier);
  // Drops the write-ahead log and shared-memory side files so "Dublin" cannot be recovered from
  // them and only the overwritten main file is read.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  std::ofstream(path, std::ios::trunc) << "garbage garbage garbage";
  // The unreadable database yields the same fallback city as a missing container, not an error.
  EXPECT_EQ(timeline().entries.front().city, "Loading...");
}

TEST_F(MainProviderTest, PlaceholderIsFixed) {
  // The placeholder ignores the suite; its sunset is 43200 seconds, twelve hours, after the
  // clock's now.
  auto entry = Provider().placeholder({});
  EXPECT_EQ(entry.city, "Bangkok");
  EXPECT_EQ(entry.temperature, 32);
  EXPECT_EQ(entry.sunset, kNow + 43200);
  EXPECT_EQ(entry.humidity, 48.0);
  EXPECT_EQ(entry.conditionText, "Sunny");
}

TEST(SimpleEntryJson, AbsentOptionalsAreNull) {
  // A default entry with only the date set: its optional fields serialise as null, while
  // bandTheme, a plain string, serialises as empty. The object always has 12 keys.
  SimpleEntry entry;
  entry.date = 12;
  auto json = toJson(entry);
  EXPECT_EQ(json["date"], 12);
  EXPECT_TRUE(json["city"].is_null());
  EXPECT_TRUE(json["humidity"].is_null());
  EXPECT_EQ(json["bandTheme"], "");
  EXPECT_EQ(json.size(), 12u);
}

}  // namespace
}  // namespace purrcast
