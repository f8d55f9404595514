#pragma once
// The timeline providers of the five photo widgets. Each is a value record of the key names it
// reads; entries are built from the shared snapshot with the slot's photo, timelines hold two
// identical entries 30 minutes apart and pass through the staleness gate first.
#include <optional>
#include <string>

#include "store/suite.h"
#include "timeline/host_contract.h"
#include "widgets/photo/photo_entries.h"

namespace purrcast {

inline constexpr double kPhotoEntrySpacingSeconds = 1800;

// What the five providers share: a snapshot is the entry for now, and a timeline is two identical
// entries 30 minutes apart, built after the staleness gate. Derived supplies placeholder() and
// entry(date, family), which sizes the photo for the family (none: sized for every family).
template <class Derived, class Entry>
class PhotoProvider : public TimelineProvider<Entry> {
 public:
  using typename TimelineProvider<Entry>::SnapshotCompletion;
  using typename TimelineProvider<Entry>::TimelineCompletion;

  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const final;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const final;
  // Public so tests can drive it without the staleness gate.
  Timeline<Entry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

class CustomCatProvider final : public PhotoProvider<CustomCatProvider, CustomCatEntry> {
 public:
  std::string userDefaultsKeySlot1ImageFileName = "customCatWidgetImage_slot1_fileName";
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "widget_theme";
  std::string userDefaultsKeyAqi = "aqi";
  std::string userDefaultsKeyAqiDate = "aqi_date";

  CustomCatEntry placeholder(const TimelineContext& context) const override;
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
};

// Slots 2 and 3 share one entry and timeline builder; only the slot key and placeholder differ.
class MyKittysForecastProvider final : public PhotoProvider<MyKittysForecastProvider, CustomCatEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeySlot2ImageFileName = "customCatWidgetImage_slot2_fileName";
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "widget_theme";

  CustomCatEntry placeholder(const TimelineContext& context) const override;
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
};

class PawsitiveWeatherSnapsProvider final : public PhotoProvider<PawsitiveWeatherSnapsProvider, CustomCatEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeySlot3ImageFileName = "customCatWidgetImage_slot3_fileName";
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "widget_theme";

  CustomCatEntry placeholder(const TimelineContext& context) const override;
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
};

class KawaiiWidgetProvider final : public PhotoProvider<KawaiiWidgetProvider, KawaiiWidgetEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyImageFileName = "kawaiiWidgetImage_fileName";

  KawaiiWidgetEntry placeholder(const TimelineContext& context) const override;
  KawaiiWidgetEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
};

class SuperCuteCatProvider final : public PhotoProvider<SuperCuteCatProvider, SuperCuteCatEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "superCute_widget_theme";
  std::string userDefaultsKeyImageFileName = "superCuteCatWidgetImage_fileName";
  std::string userDefaultsKeyAqi = "aqi";
  std::string userDefaultsKeyAqiDate = "aqi_date";

  SuperCuteCatEntry placeholder(const TimelineContext& context) const override;
  SuperCuteCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
};

// The super-cute theme name of the snapshot: "superCute_widget_theme", else "selectedAppTheme",
// else "rainbow" (also without a suite).
std::string superCuteThemeName(const store::Suite* suite, const std::string& themeKey);

// A pixel-art asset shown as a placeholder photo (enlarged so it stays crisp); null when the
// catalogue lacks it.
ui::SharedBitmap placeholderPhoto(const std::string& assetName);

}  // namespace purrcast
