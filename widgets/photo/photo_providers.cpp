/*
 * Builds the entries and timelines of the five photo widgets from the shared group store. Each
 * provider's entry method opens the store and reads the photo, decoded for the requested family,
 * plus the weather fields through readCommon, then its own theme and air-quality fields. A store
 * that cannot be opened yields an entry with defaults and no photo. The PhotoProvider template
 * supplies the snapshot, built at once, and the timeline, which passes through the refresh gate
 * and holds two copies of one entry that share the photo. The JSON functions turn entries into
 * plain objects, with the photo reduced to its size.
 */
#include "widgets/photo/photo_providers.h"

#include <functional>

#include "artwork/artwork.h"
#include "timeline/json_fields.h"
#include "timeline/refresh_gate.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/synthetic_photo.h"

namespace purrcast {
namespace {

constexpr const char* kDefaultTheme = "default";
constexpr const char* kSuperCuteDefaultTheme = "rainbow";

// Only a stored 64-bit integer counts. A boolean, real or string under the key gives none rather
// than a converted value.
std::optional<std::int64_t> storedInteger(const store::Suite& suite, const std::string& key) {
  auto value = suite.object(key);
  if (value && std::holds_alternative<std::int64_t>(*value)) return std::get<std::int64_t>(*value);
  return std::nullopt;
}

std::optional<bool> storedBoolean(const store::Suite& suite, const std::string& key) {
  auto value = suite.object(key);
  if (value && std::holds_alternative<bool>(*value)) return std::get<bool>(*value);
  return std::nullopt;
}

// Zero or negative seconds count as no measurement, so a key that reads as 0 leaves the date
// empty.
std::optional<Date> measurementDate(const store::Suite& suite, const std::string& key) {
  const double seconds = suite.real(key);
  return seconds > 0 ? std::optional<Date>(seconds) : std::nullopt;
}

// The fields every photo entry reads the same way.
struct CommonKeys {
  // Passed on to photo decoding, so the bitmap is sized for this family, or for every home-screen
  // family when absent.
  std::optional<WidgetFamily> family;
  // The key members are references, so the strings they name must outlive the struct. Here it
  // lives only for the call it is built in.
  const std::string& appGroupID;
  const std::string& imageFileName;
  const std::string& temperature;
  const std::string& icon;
  const std::string& isDaylight;
};

template <class Entry>
void readCommon(Entry& entry, const store::Suite& suite, const CommonKeys& keys) {
  // The photo comes first. It is null whenever the key, the directory or the file fails, and the
  // other fields are still read.
  entry.customCatImage = loadCustomImage(suite, keys.imageFileName, keys.appGroupID, keys.family);
  entry.temperature = storedInteger(suite, keys.temperature);
  entry.iconCode = suite.string(keys.icon);
  entry.isDaylight = storedBoolean(suite, keys.isDaylight);
}

// Slots 2 and 3: the shared builder.
CustomCatEntry slotEntry(Date date, const CommonKeys& keys, const std::string& themeKey) {
  // Slots 2 and 3 read no air quality. Without a store, only the date and the default theme are
  // set.
  CustomCatEntry entry;
  entry.date = date;
  auto suite = store::Suite::open(keys.appGroupID);
  if (!suite) {
    entry.widgetTheme = kDefaultTheme;
    return entry;
  }
  readCommon(entry, *suite, keys);
  // A theme stored under the key wins; otherwise the theme is "default".
  entry.widgetTheme = suite->string(themeKey).value_or(kDefaultTheme);
  return entry;
}

// Two identical entries, 30 minutes apart, sharing the photo.
template <class Entry>
Timeline<Entry> twoEntryTimeline(Entry first) {
  Timeline<Entry> timeline;
  // Copying the entry copies the shared pointer, not the pixels, so both entries draw the same
  // bitmap.
  Entry second = first;
  second.date = first.date + kPhotoEntrySpacingSeconds;
  timeline.entries.push_back(std::move(first));
  timeline.entries.push_back(std::move(second));
  timeline.policy = ReloadPolicy::atEnd();
  return timeline;
}

// The gate runs the builder at once or after a refresh; the continuation holds value copies.
template <class Provider, class Completion>
void gatedTimeline(const Provider& provider, WidgetFamily family, Completion completion) {
  // The closure copies the provider and family and takes over the completion, so it stays usable
  // if the gate runs it after this call returns. The timeline is built only when the closure runs.
  refreshIfStaleThen(
      [provider, family, completion = std::move(completion)] { completion(provider.timeline(family)); });
}

}  // namespace

// Returns null when the sprite is missing from the catalogue. Otherwise it makes a new 480 by 480
// synthetic photo with seed 7 and the sunny mood on each call.
ui::SharedBitmap placeholderPhoto(const std::string& assetName) {
  ui::SharedBitmap sprite = artwork::artworkCatalogue().find(assetName);
  if (!sprite) return nullptr;
  return std::make_shared<const ui::Bitmap>(syntheticCatPhoto(*sprite, 480, 480, 7, PhotoMood::sunny));
}

// The lookup order is the widget's own theme key, then "selectedAppTheme", then "rainbow". A null
// store goes straight to "rainbow".
std::string superCuteThemeName(const store::Suite* suite, const std::string& themeKey) {
  if (suite == nullptr) return kSuperCuteDefaultTheme;
  if (auto theme = suite->string(themeKey)) return *theme;
  if (auto appTheme = suite->string("selectedAppTheme")) return *appTheme;
  return kSuperCuteDefaultTheme;
}

// ---- CustomCatProvider ----

CustomCatEntry CustomCatProvider::placeholder(const TimelineContext&) const {
  // The slot 1 placeholder has no photo, unlike those of slots 2 and 3, and shows air quality
  // measured 3600 seconds before the entry date.
  CustomCatEntry entry;
  entry.date = now();
  entry.temperature = 16;
  entry.iconCode = "sun.max.fill";
  entry.isDaylight = true;
  entry.widgetTheme = kDefaultTheme;
  entry.aqi = 42;
  entry.aqiDate = entry.date - 3600;
  return entry;
}

CustomCatEntry CustomCatProvider::entry(Date date, std::optional<WidgetFamily> family) const {
  CustomCatEntry entry;
  entry.date = date;
  auto suite = store::Suite::open(appGroupID);
  if (!suite) {
    entry.widgetTheme = kDefaultTheme;
    return entry;
  }
  readCommon(entry, *suite,
             CommonKeys{family, appGroupID, userDefaultsKeySlot1ImageFileName, userDefaultsKeyTemp, userDefaultsKeyIcon,
                        userDefaultsKeyIsDaylight});
  entry.widgetTheme = suite->string(userDefaultsKeyWidgetTheme).value_or(kDefaultTheme);
  // Of the three custom slots, only slot 1 reads air quality.
  entry.aqi = suite->integer(userDefaultsKeyAqi);
  entry.aqiDate = measurementDate(*suite, userDefaultsKeyAqiDate);
  return entry;
}

// ---- MyKittysForecastProvider ----

CustomCatEntry MyKittysForecastProvider::placeholder(const TimelineContext&) const {
  CustomCatEntry entry;
  entry.date = now();
  // A synthetic photo from the catalogue sprite, or null if that sprite is missing.
  entry.customCatImage = placeholderPhoto("hermes-new");
  entry.temperature = 18;
  entry.iconCode = "cloud.sun.fill";
  entry.isDaylight = true;
  entry.widgetTheme = kDefaultTheme;
  return entry;
}

CustomCatEntry MyKittysForecastProvider::entry(Date date, std::optional<WidgetFamily> family) const {
  return slotEntry(date,
                   CommonKeys{family, appGroupID, userDefaultsKeySlot2ImageFileName, userDefaultsKeyTemp, userDefaultsKeyIcon,
                              userDefaultsKeyIsDaylight},
                   userDefaultsKeyWidgetTheme);
}

// ---- PawsitiveWeatherSnapsProvider ----

CustomCatEntry PawsitiveWeatherSnapsProvider::placeholder(const TimelineContext&) const {
  CustomCatEntry entry;
  entry.date = now();
  entry.customCatImage = placeholderPhoto("cat-placeholder-3");
  entry.temperature = 20;
  entry.iconCode = "lasso.badge.sparkles";
  entry.isDaylight = true;
  entry.widgetTheme = kDefaultTheme;
  return entry;
}

CustomCatEntry PawsitiveWeatherSnapsProvider::entry(Date date, std::optional<WidgetFamily> family) const {
  return slotEntry(date,
                   CommonKeys{family, appGroupID, userDefaultsKeySlot3ImageFileName, userDefaultsKeyTemp, userDefaultsKeyIcon,
                              userDefaultsKeyIsDaylight},
                   userDefaultsKeyWidgetTheme);
}

// ---- KawaiiWidgetProvider ----

KawaiiWidgetEntry KawaiiWidgetProvider::placeholder(const TimelineContext&) const {
  KawaiiWidgetEntry entry;
  entry.date = now();
  entry.temperature = 24;
  entry.iconCode = "sun.max.fill";
  entry.isDaylight = true;
  return entry;
}

KawaiiWidgetEntry KawaiiWidgetProvider::entry(Date date, std::optional<WidgetFamily> family) const {
  KawaiiWidgetEntry entry;
  entry.date = date;
  auto suite = store::Suite::open(appGroupID);
  // Without a store the entry carries only its date: no photo, temperature or icon.
  if (!suite) return entry;
  readCommon(entry, *suite,
             CommonKeys{family, appGroupID, userDefaultsKeyImageFileName, userDefaultsKeyTemp, userDefaultsKeyIcon,
                        userDefaultsKeyIsDaylight});
  return entry;
}

// ---- SuperCuteCatProvider ----

SuperCuteCatEntry SuperCuteCatProvider::placeholder(const TimelineContext&) const {
  SuperCuteCatEntry entry;
  entry.date = now();
  entry.temperature = 24;
  entry.iconCode = "sun.max.fill";
  entry.isDaylight = true;
  entry.widgetTheme = kSuperCuteDefaultTheme;
  entry.aqi = 42;
  entry.aqiDate = entry.date - 3600;
  return entry;
}

SuperCuteCatEntry SuperCuteCatProvider::entry(Date date, std::optional<WidgetFamily> family) const {
  SuperCuteCatEntry entry;
  entry.date = date;
  auto suite = store::Suite::open(appGroupID);
  if (!suite) {
    entry.widgetTheme = kSuperCuteDefaultTheme;
    return entry;
  }
  // The daylight flag is always read from "weather_isDaylight", whatever the field holds.
  readCommon(entry, *suite,
             CommonKeys{family, appGroupID, userDefaultsKeyImageFileName, userDefaultsKeyTemp, userDefaultsKeyIcon,
                        "weather_isDaylight"});
  // The open store is passed by pointer, so the fallback to the app-wide theme applies here too.
  entry.widgetTheme = superCuteThemeName(suite.get(), userDefaultsKeyWidgetTheme);
  entry.aqi = suite->integer(userDefaultsKeyAqi);
  entry.aqiDate = measurementDate(*suite, userDefaultsKeyAqiDate);
  return entry;
}

// ---- What the providers share ----

template <class Derived, class Entry>
Timeline<Entry> PhotoProvider<Derived, Entry>::timeline(std::optional<WidgetFamily> family) const {
  // The derived provider builds a single entry at now(), and the timeline repeats it.
  return twoEntryTimeline(self().entry(now(), family));
}

template <class Derived, class Entry>
void PhotoProvider<Derived, Entry>::getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const {
  // The snapshot skips the refresh gate and hands over one entry built now.
  completion(self().entry(now(), context.family));
}

template <class Derived, class Entry>
void PhotoProvider<Derived, Entry>::getTimeline(const TimelineContext& context, TimelineCompletion completion) const {
  gatedTimeline(self(), context.family, std::move(completion));
}

// These members are defined only in this file, so each provider is instantiated here. A new
// provider needs its own line, or its calls will not link.
template class PhotoProvider<CustomCatProvider, CustomCatEntry>;
template class PhotoProvider<MyKittysForecastProvider, CustomCatEntry>;
template class PhotoProvider<PawsitiveWeatherSnapsProvider, CustomCatEntry>;
template class PhotoProvider<KawaiiWidgetProvider, KawaiiWidgetEntry>;
template class PhotoProvider<SuperCuteCatProvider, SuperCuteCatEntry>;

// ---- JSON ----

nlohmann::json photoJson(const ui::SharedBitmap& photo) {
  // Only the bitmap's pixel dimensions are written, never its pixels.
  if (!photo) return nullptr;
  return {{"width", photo->width}, {"height", photo->height}};
}

// Every key is written for every entry, with absent values going through optionalJson, so the set
// of keys never changes.
nlohmann::json toJson(const CustomCatEntry& entry) {
  return {{"date", entry.date},
          {"customCatImage", photoJson(entry.customCatImage)},
          {"temperature", optionalJson(entry.temperature)},
          {"iconCode", optionalJson(entry.iconCode)},
          {"isDaylight", optionalJson(entry.isDaylight)},
          {"widgetTheme", optionalJson(entry.widgetTheme)},
          {"aqi", optionalJson(entry.aqi)},
          {"aqiDate", optionalJson(entry.aqiDate)}};
}

nlohmann::json toJson(const SuperCuteCatEntry& entry) {
  return {{"date", entry.date},
          {"customCatImage", photoJson(entry.customCatImage)},
          {"temperature", optionalJson(entry.temperature)},
          {"iconCode", optionalJson(entry.iconCode)},
          {"isDaylight", optionalJson(entry.isDaylight)},
          {"widgetTheme", optionalJson(entry.widgetTheme)},
          {"aqi", optionalJson(entry.aqi)},
          {"aqiDate", optionalJson(entry.aqiDate)}};
}

// The kawaii entry has no theme or air-quality fields, so its object has five keys.
nlohmann::json toJson(const KawaiiWidgetEntry& entry) {
  return {{"date", entry.date},
          {"customCatImage", photoJson(entry.customCatImage)},
          {"temperature", optionalJson(entry.temperature)},
          {"iconCode", optionalJson(entry.iconCode)},
          {"isDaylight", optionalJson(entry.isDaylight)}};
}

}  // namespace purrcast
