#pragma once
// `BasicWeatherEntry` and `QuadrantDetailProvider`: the entry and timeline provider shared by the
// humidity and cloud-cover widgets. The provider reads the shared snapshot directly.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "timeline/host_contract.h"

namespace purrcast {

struct BasicWeatherEntry {
  Date date = 0;
  std::optional<std::string> symbolName;
  std::optional<bool> isDaylight;
  std::optional<std::int64_t> temperature;
  std::optional<double> humidity;    // percent, 0 to 100
  std::optional<double> cloudCover;  // percent, 0 to 100
  std::optional<std::string> widgetTheme;
  std::string bandTheme = "Default Cat";

  friend bool operator==(const BasicWeatherEntry&, const BasicWeatherEntry&) = default;
};

nlohmann::json toJson(const BasicWeatherEntry& entry);

class QuadrantDetailProvider final : public TimelineProvider<BasicWeatherEntry> {
 public:
  static constexpr double kEntrySpacingSeconds = 15 * 60;

  BasicWeatherEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;

  // What the operations read, public so tests can drive them without the staleness gate.
  static BasicWeatherEntry snapshotEntry(Date date);
  static BasicWeatherEntry timelineEntry(Date date);
  static void buildTimeline(const TimelineCompletion& completion);
};

}  // namespace purrcast
