#pragma once
// `Provider`: the timeline provider of the classic, Hermes and lock-screen widgets. It reads the
// shared snapshot into `SimpleEntry` values and adds an entry at each sunrise or sunset within the
// next 30 minutes, so day and night artwork switch on time.
#include <string>

#include "store/suite.h"
#include "timeline/host_contract.h"
#include "timeline/simple_entry.h"

namespace purrcast {

class Provider final : public TimelineProvider<SimpleEntry> {
 public:
  explicit Provider(std::string groupIdentifier = std::string(store::kAppGroupIdentifier))
      : appGroupID(std::move(groupIdentifier)) {}

  SimpleEntry placeholder(const TimelineContext& context) const override;
  void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const override;
  void getTimeline(const TimelineContext& context, TimelineCompletion completion) const override;

  // The builders the gate runs; public so tests can drive them without the refresh.
  static SimpleEntry buildEntry(Date date, const std::string& appGroupID);
  static void buildTimeline(const std::string& appGroupID, const TimelineCompletion& completion);

  std::string appGroupID;
};

// The daylight rule: sunrise inclusive, sunset exclusive.
bool isDaylightAt(Date date, Date sunrise, Date sunset);

}  // namespace purrcast
