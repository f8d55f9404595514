/*
 * Supplies BasicWeatherEntry values for the quadrant detail widget from the shared app-group
 * suite. placeholder returns fixed sample readings without touching storage. snapshotEntry and
 * timelineEntry both read through readEntry but differ when data is missing: the snapshot fills in
 * a sun symbol, and a reading of 20 when the suite cannot be opened, while the timeline leaves
 * fields absent. getTimeline builds its entries only inside the callback it hands to
 * refreshIfStaleThen: two entries kEntrySpacingSeconds apart, with a reload after the last one.
 * toJson writes out every field, passing the optional ones through optionalJson.
 */
#include "widgets/home/quadrant_provider.h"

#include "store/suite.h"
#include "timeline/json_fields.h"
#include "timeline/refresh_gate.h"

namespace purrcast {
namespace {

// Used as the band theme when no app theme is stored, and also by the placeholder.
constexpr const char* kDefaultBandTheme = "Default Cat";

// The readings both the snapshot and the timeline take from an open suite; only the missing
// condition differs between them, so the caller decides it.
BasicWeatherEntry readEntry(const store::Suite& suite, Date date) {
  BasicWeatherEntry entry;
  entry.date = date;
  entry.symbolName = suite.string("weather_symbolName");
  entry.isDaylight = suite.boolean("weather_isDaylight");
  entry.temperature = suite.integer("temperature");
  entry.humidity = suite.real("current_humidity_percent");
  entry.cloudCover = suite.real("current_cloud_cover_percent");
  auto appTheme = suite.string("selectedAppTheme");
  auto widgetTheme = suite.string("widget_theme");
  // The widget theme wins when present and the app theme fills in for it. For example, with only
  // selectedAppTheme stored as "X", both widgetTheme and bandTheme become "X".
  entry.widgetTheme = widgetTheme ? widgetTheme : appTheme;
  // The band theme comes only from the app theme; widget_theme never affects it.
  entry.bandTheme = appTheme.value_or(kDefaultBandTheme);
  return entry;
}

}  // namespace

BasicWeatherEntry QuadrantDetailProvider::placeholder(const TimelineContext&) const {
  BasicWeatherEntry entry;
  entry.date = now();
  entry.symbolName = "cloud.sun.fill";
  entry.isDaylight = true;
  entry.temperature = 22;
  entry.humidity = 65.0;
  entry.bandTheme = kDefaultBandTheme;
  return entry;
}

BasicWeatherEntry QuadrantDetailProvider::snapshotEntry(Date date) {
  auto suite = store::Suite::open(store::kAppGroupIdentifier);
  if (!suite) {
    BasicWeatherEntry entry;
    entry.date = date;
    entry.symbolName = "sun.max.fill";
    entry.isDaylight = true;
    entry.temperature = 20;
    return entry;
  }
  BasicWeatherEntry entry = readEntry(*suite, date);
  // Only the symbol gets a default; absent temperature, humidity or cloud cover stay absent in the
  // snapshot.
  if (!entry.symbolName) entry.symbolName = "sun.max.fill";
  return entry;
}

BasicWeatherEntry QuadrantDetailProvider::timelineEntry(Date date) {
  auto suite = store::Suite::open(store::kAppGroupIdentifier);
  // Unlike the snapshot, an unopenable suite leaves every reading absent, so the timeline shows
  // nothing invented.
  if (!suite) {
    BasicWeatherEntry entry;
    entry.date = date;
    return entry;
  }
  return readEntry(*suite, date);
}

void QuadrantDetailProvider::getSnapshot(const TimelineContext&, SnapshotCompletion completion) const {
  completion(snapshotEntry(now()));
}

void QuadrantDetailProvider::buildTimeline(const TimelineCompletion& completion) {
  Date current = now();
  Timeline<BasicWeatherEntry> timeline;
  // Each entry opens the suite afresh, as the application may write between the two reads.
  timeline.entries.push_back(timelineEntry(current));
  timeline.entries.push_back(timelineEntry(current + kEntrySpacingSeconds));
  // The reload is requested after the second entry's date, not at a fixed interval.
  timeline.policy = ReloadPolicy::atEnd();
  completion(std::move(timeline));
}

void QuadrantDetailProvider::getTimeline(const TimelineContext&, TimelineCompletion completion) const {
  // The completion is moved into the callback, and the timeline is built only when
  // refreshIfStaleThen invokes it.
  refreshIfStaleThen([completion = std::move(completion)] { buildTimeline(completion); });
}

// bandTheme is always written as a string; the other optional fields go through optionalJson.
nlohmann::json toJson(const BasicWeatherEntry& entry) {
  return {
      {"date", entry.date},
      {"symbolName", optionalJson(entry.symbolName)},
      {"isDaylight", optionalJson(entry.isDaylight)},
      {"temperature", optionalJson(entry.temperature)},
      {"humidity", optionalJson(entry.humidity)},
      {"cloudCover", optionalJson(entry.cloudCover)},
      {"widgetTheme", optionalJson(entry.widgetTheme)},
      {"bandTheme", entry.bandTheme},
  };
}

}  // namespace purrcast
