/*
 * Builds the entries of the classic widgets' `Provider` from the shared store suite.
 * `readSnapshot` reads the stored fields once per build, and `makeEntry` stamps them with a date
 * and works out daylight for that date. `getTimeline` runs the staleness gate first and then
 * `buildTimeline`. That timeline has an entry for now, one at each sunrise or sunset inside the
 * horizon, and one at the horizon. `getSnapshot` builds a single entry for now. `toJson` turns
 * entries into JSON.
 */
#include "timeline/main_provider.h"

#include <algorithm>
#include <vector>

#include "timeline/json_fields.h"
#include "timeline/refresh_gate.h"

namespace purrcast {
namespace {

// Thirty minutes. The timeline's last entry sits here and the timeline reloads then.
constexpr double kHorizonSeconds = 1800;

// Everything but the date, daylight and air quality, read once per builder run.
struct SnapshotValues {
  std::string city = "Loading...";
  std::int64_t temperature = 0;
  std::string symbolName = "cloud.fill";
  std::string widgetTheme = "default";
  std::string conditionText;
  std::optional<double> humidity;
  std::string bandTheme = "Default Cat";
  Date sunrise = 0;
  Date sunset = 0;
};

// Starts from the struct's defaults and overrides them with stored values, and a missing string
// key keeps its default. Humidity is set only when the stored object holds a double, so any other
// stored type leaves it empty.
SnapshotValues readSnapshot(const store::Suite* suite) {
  SnapshotValues values;
  if (suite == nullptr) {
    // With no suite both times are "now", so every entry draws as night.
    values.sunrise = values.sunset = now();
    return values;
  }
  values.city = suite->string("city").value_or("Loading...");
  values.temperature = suite->integer("temperature");
  values.symbolName = suite->string("symbolName").value_or("cloud.fill");
  values.widgetTheme = suite->string("widget_theme").value_or("default");
  values.conditionText = suite->string("weather_description").value_or("");
  if (auto humidity = suite->object("current_humidity_percent")) {
    if (auto* real = std::get_if<double>(&*humidity)) values.humidity = *real;
  }
  values.bandTheme = suite->string("selectedAppTheme").value_or("Default Cat");
  values.sunrise = suite->real("sunrise");
  values.sunset = suite->real("sunset");
  return values;
}

std::int64_t readAqi(const store::Suite* suite) { return suite ? suite->integer("aqi") : 0; }

SimpleEntry makeEntry(Date date, const SnapshotValues& values, std::int64_t aqi) {
  SimpleEntry entry;
  entry.date = date;
  entry.city = values.city;
  entry.temperature = values.temperature;
  entry.symbolName = values.symbolName;
  // Worked out from each entry's own date, so entries before and after a transition differ here.
  entry.isDaylight = isDaylightAt(date, values.sunrise, values.sunset);
  entry.aqi = aqi;
  entry.widgetTheme = values.widgetTheme;
  entry.sunrise = values.sunrise;
  entry.sunset = values.sunset;
  entry.conditionText = values.conditionText;
  entry.humidity = values.humidity;
  entry.bandTheme = values.bandTheme;
  return entry;
}

}  // namespace

// With sunrise 100 and sunset 200, this is true at 100 and 199 and false at 200. When sunset is
// not after sunrise, no date qualifies.
bool isDaylightAt(Date date, Date sunrise, Date sunset) { return date >= sunrise && date < sunset; }

// Fixed demo values, with no store read. Sunset is 43200 seconds (twelve hours) after now, so the
// entry lies in daylight, matching isDaylight.
SimpleEntry Provider::placeholder(const TimelineContext&) const {
  Date current = now();
  SimpleEntry entry;
  entry.date = current;
  entry.city = "Bangkok";
  entry.temperature = 32;
  entry.symbolName = "sun.max.fill";
  entry.isDaylight = true;
  entry.aqi = 1;
  entry.widgetTheme = "default";
  entry.sunrise = current;
  entry.sunset = current + 43200;
  entry.conditionText = "Sunny";
  entry.humidity = 48.0;
  entry.bandTheme = "Default Cat";
  return entry;
}

SimpleEntry Provider::buildEntry(Date date, const std::string& appGroupID) {
  auto suite = store::Suite::open(appGroupID);
  SnapshotValues values = readSnapshot(suite.get());
  return makeEntry(date, values, readAqi(suite.get()));
}

void Provider::getSnapshot(const TimelineContext&, SnapshotCompletion completion) const {
  // A single entry for now, without the staleness gate.
  completion(buildEntry(now(), appGroupID));
}

void Provider::buildTimeline(const std::string& appGroupID, const TimelineCompletion& completion) {
  auto suite = store::Suite::open(appGroupID);
  SnapshotValues values = readSnapshot(suite.get());
  Date current = now();
  Date horizon = current + kHorizonSeconds;

  std::vector<Date> transitions;
  for (Date transition : {values.sunrise, values.sunset}) {
    // Only transitions strictly inside the span get an entry, because the now and horizon entries
    // already cover the ends. With now 1000, sunset 1600 and sunrise 500, the entries fall at
    // 1000, 1600 and 2800.
    if (transition > current && transition < horizon) transitions.push_back(transition);
  }
  // The stored sunrise may come after the stored sunset, so sorting keeps the entry dates
  // ascending.
  std::sort(transitions.begin(), transitions.end());

  Timeline<SimpleEntry> timeline;
  timeline.entries.push_back(makeEntry(current, values, readAqi(suite.get())));
  for (Date transition : transitions) {
    timeline.entries.push_back(makeEntry(transition, values, readAqi(suite.get())));
  }
  timeline.entries.push_back(makeEntry(horizon, values, readAqi(suite.get())));
  timeline.policy = ReloadPolicy::atEnd();
  completion(std::move(timeline));
}

void Provider::getTimeline(const TimelineContext&, TimelineCompletion completion) const {
  std::string group = appGroupID;
  // The group id is copied and `buildTimeline` is static, so the work the gate runs later reads
  // nothing from this provider.
  refreshIfStaleThen([group, completion = std::move(completion)] { buildTimeline(group, completion); });
}

// `date` is always a number, and `conditionText` and `bandTheme` are always strings. Every other
// field goes through `optionalJson` and is null when absent.
nlohmann::json toJson(const SimpleEntry& entry) {
  return {
      {"date", entry.date},
      {"city", optionalJson(entry.city)},
      {"temperature", optionalJson(entry.temperature)},
      {"symbolName", optionalJson(entry.symbolName)},
      {"isDaylight", optionalJson(entry.isDaylight)},
      {"aqi", optionalJson(entry.aqi)},
      {"widgetTheme", optionalJson(entry.widgetTheme)},
      {"sunrise", optionalJson(entry.sunrise)},
      {"sunset", optionalJson(entry.sunset)},
      {"conditionText", entry.conditionText},
      {"humidity", optionalJson(entry.humidity)},
      {"bandTheme", entry.bandTheme},
  };
}

}  // namespace purrcast
