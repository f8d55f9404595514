#pragma once
// `SolarEntry` and `SolarProvider`: today's sunrise and sunset from the shared snapshot, one entry
// per timeline, reloaded hourly.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/suite.h"
#include "timeline/host_contract.h"

namespace purrcast {

struct SolarEntry {
  Date date = 0;  // "now" for every derived value
  std::string city = "Open App";
  std::optional<Date> sunrise;
  std::optional<Date> sunset;
  bool isDaylight = true;
  std::string widgetTheme = "default";

  friend bool operator==(const SolarEntry&, const SolarEntry&) = default;
};

nlohmann::json toJson(const SolarEntry& entry);

class SolarProvider final : public TimelineProvider<SolarEntry> {
 public:
  static constexpr double kReloadAfterSeconds = 60 * 60;

  explicit SolarProvider(std::string groupIdentifier = std::string(store::kAppGroupIdentifier))
      : appGroupID(std::move(groupIdentifier)) {}

  SolarEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;

  // The builders, public so tests can drive them without the staleness gate.
  static SolarEntry buildEntry(Date date, const std::string& appGroupID);
  static void buildTimeline(const std::string& appGroupID, const TimelineCompletion& completion);
  // The placeholder for a moment and a time zone (IANA name; unknown names count as UTC).
  static SolarEntry placeholderEntry(Date date, const std::string& timeZone);

  std::string appGroupID;
};

// Midnight that starts the calendar day holding `date` in the time zone, seconds since 1970.
Date startOfDay(Date date, const std::string& timeZone);

// The process's current time zone (TZ, else the system's), as an IANA name.
std::string currentTimeZoneName();

}  // namespace purrcast
