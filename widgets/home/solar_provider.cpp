/*
 * Builds the sun-times widget's entries from the app group's stored values: the city, theme,
 * daylight flag and the sunrise and sunset times. A timeline holds one entry built at the current
 * moment and asks to reload an hour later; getTimeline first passes through the refresh gate, then
 * builds the timeline. The placeholder uses fixed times measured from local midnight, which
 * startOfDay finds through an ICU calendar, falling back to the UTC day when ICU fails.
 */
#include "widgets/home/solar_provider.h"

#include <cmath>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "timeline/json_fields.h"
#include "timeline/refresh_gate.h"

namespace purrcast {
namespace {

// A stored time counts only when it is a real moment after 1970; 0 means "not written".
std::optional<Date> storedTime(const store::Suite& suite, std::string_view key) {
  // NaN, infinities, zero and negative values all read as absent, so a key never written gives no
  // time.
  double value = suite.real(key);
  if (std::isfinite(value) && value > 0) return value;
  return std::nullopt;
}

}  // namespace

Date startOfDay(Date date, const std::string& timeZone) {
  UErrorCode status = U_ZERO_ERROR;
  // An unknown zone name gives ICU's unknown zone, which behaves as UTC.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
  // The calendar adopts the zone, so ownership is released to it here rather than freed at scope
  // end.
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.release(), status));
  // Falls back to the UTC day start; e.g. 1,000,000 seconds gives floor(1,000,000 / 86400) = 11
  // days, so 950,400.
  if (U_FAILURE(status) || !calendar) return std::floor(date / 86400) * 86400;
  // ICU works in milliseconds since 1970, hence the factor of 1000 here and the division on
  // return.
  calendar->setTime(date * 1000.0, status);
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  UDate midnight = calendar->getTime(status);
  if (U_FAILURE(status)) return std::floor(date / 86400) * 86400;
  return midnight / 1000.0;
}

std::string currentTimeZoneName() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString identifier;
  zone->getID(identifier);
  std::string name;
  identifier.toUTF8String(name);
  // An empty identifier is reported as "UTC" so callers always get a usable name.
  return name.empty() ? "UTC" : name;
}

SolarEntry SolarProvider::placeholderEntry(Date date, const std::string& timeZone) {
  Date midnight = startOfDay(date, timeZone);
  SolarEntry entry;
  entry.date = date;
  entry.city = "Cupertino";
  // Fixed sample times, 06:30 and 20:15 local, measured from the day's midnight in the given zone.
  entry.sunrise = midnight + 6 * 3600 + 30 * 60;
  entry.sunset = midnight + 20 * 3600 + 15 * 60;
  entry.isDaylight = true;
  entry.widgetTheme = "default";
  return entry;
}

SolarEntry SolarProvider::placeholder(const TimelineContext&) const {
  return placeholderEntry(now(), currentTimeZoneName());
}

SolarEntry SolarProvider::buildEntry(Date date, const std::string& appGroupID) {
  SolarEntry entry;
  entry.date = date;
  auto suite = store::Suite::open(appGroupID);
  // Without the store, the entry keeps the struct's defaults: no sun times, so the views show the
  // missing-data prompt.
  if (!suite) return entry;  // "Open App", default theme, daylight, no sun times
  entry.city = suite->string("city").value_or("Open App");
  entry.widgetTheme = suite->string("widget_theme").value_or("default");
  entry.isDaylight = suite->boolean("weather_isDaylight");
  entry.sunrise = storedTime(*suite, "sunrise_ts");
  entry.sunset = storedTime(*suite, "sunset_ts");
  return entry;
}

void SolarProvider::getSnapshot(const TimelineContext&, SnapshotCompletion completion) const {
  completion(buildEntry(now(), appGroupID));
}

void SolarProvider::buildTimeline(const std::string& appGroupID, const TimelineCompletion& completion) {
  Date current = now();
  Timeline<SolarEntry> timeline;
  timeline.entries.push_back(buildEntry(current, appGroupID));
  // The reload is requested one hour after the moment the entry was built.
  timeline.policy = ReloadPolicy::after(current + kReloadAfterSeconds);
  completion(std::move(timeline));
}

void SolarProvider::getTimeline(const TimelineContext&, TimelineCompletion completion) const {
  // The group name is copied so the deferred closure does not depend on this provider still
  // existing when it runs.
  std::string group = appGroupID;
  refreshIfStaleThen([group, completion = std::move(completion)] { buildTimeline(group, completion); });
}

nlohmann::json toJson(const SolarEntry& entry) {
  return {
      {"date", entry.date},
      {"city", entry.city},
      {"sunrise", optionalJson(entry.sunrise)},
      {"sunset", optionalJson(entry.sunset)},
      {"isDaylight", entry.isDaylight},
      {"widgetTheme", entry.widgetTheme},
  };
}

}  // namespace purrcast
