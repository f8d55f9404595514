#pragma once
// Resolving command-line words to catalogue rows, families and providers, with the host's errors.
#include <optional>
#include <string>
#include <vector>

#include "timeline/widget_catalogue.h"

namespace purrcast::host {

// Unknown kind: exit 2 naming the valid kinds.
const WidgetConfiguration& requireWidget(const std::string& kind);
// Empty text: the widget's first family. Unknown or not offered: exit 2 naming the valid ones.
WidgetFamily requireFamily(const WidgetConfiguration& configuration, const std::string& familyName);
// Not built yet: exit 3.
const ErasedProvider& requireProvider(const WidgetConfiguration& configuration);
const EntryViewFunction& requireView(const WidgetConfiguration& configuration);
// Calls getTimeline and waits for its completion.
AnyTimeline requestTimeline(const ErasedProvider& provider, const TimelineContext& context);

// One widget's timeline in one family, or why it failed.
struct FamilyTimeline {
  const WidgetConfiguration* configuration = nullptr;
  WidgetFamily family = WidgetFamily::systemSmall;
  std::optional<AnyTimeline> timeline;
  std::string error;
};
// The timeline of every widget whose provider and view are built, in each family it offers, in
// catalogue order; requested on `workers` threads, since the photo providers decode photos.
std::vector<FamilyTimeline> requestEveryTimeline(unsigned workers);

}  // namespace purrcast::host
