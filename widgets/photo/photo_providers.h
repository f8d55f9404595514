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

class CustomCatProvider final : public TimelineProvider<CustomCatEntry> {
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
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;
  // What the operations build, public so tests can drive them without the staleness gate. The
  // family sizes the photo (none: sized for every family).
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
  Timeline<CustomCatEntry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;
};

// Slots 2 and 3 share one entry and timeline builder; only the slot key and placeholder differ.
class MyKittysForecastProvider final : public TimelineProvider<CustomCatEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeySlot2ImageFileName = "customCatWidgetImage_slot2_fileName";
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "widget_theme";

  CustomCatEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
  Timeline<CustomCatEntry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;
};

class PawsitiveWeatherSnapsProvider final : public TimelineProvider<CustomCatEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeySlot3ImageFileName = "customCatWidgetImage_slot3_fileName";
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyWidgetTheme = "widget_theme";

  CustomCatEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;
  CustomCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
  Timeline<CustomCatEntry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;
};

class KawaiiWidgetProvider final : public TimelineProvider<KawaiiWidgetEntry> {
 public:
  std::string appGroupID = std::string(store::kAppGroupIdentifier);
  std::string userDefaultsKeyTemp = "temperature";
  std::string userDefaultsKeyIcon = "weather_symbolName";
  std::string userDefaultsKeyIsDaylight = "weather_isDaylight";
  std::string userDefaultsKeyImageFileName = "kawaiiWidgetImage_fileName";

  KawaiiWidgetEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;
  KawaiiWidgetEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
  Timeline<KawaiiWidgetEntry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;
};

class SuperCuteCatProvider final : public TimelineProvider<SuperCuteCatEntry> {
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
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;
  SuperCuteCatEntry entry(Date date, std::optional<WidgetFamily> family = std::nullopt) const;
  Timeline<SuperCuteCatEntry> timeline(std::optional<WidgetFamily> family = std::nullopt) const;
};

// The super-cute theme name of the snapshot: "superCute_widget_theme", else "selectedAppTheme",
// else "rainbow" (also without a suite).
std::string superCuteThemeName(const store::Suite* suite, const std::string& themeKey);

// A pixel-art asset shown as a placeholder photo (enlarged so it stays crisp); null when the
// catalogue lacks it.
ui::SharedBitmap placeholderPhoto(const std::string& assetName);

}  // namespace purrcast
