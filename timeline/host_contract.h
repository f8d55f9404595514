#pragma once
// What the widget host asks of every widget: a placeholder, a snapshot and a timeline, each
// answered through a completion called exactly once.
#include <functional>
#include <vector>

#include "timeline/clock.h"
#include "toolkit/families.h"

namespace purrcast {

using ui::ColorScheme;
using ui::RenderingMode;
using ui::WidgetFamily;

struct TimelineContext {
  WidgetFamily family = WidgetFamily::systemSmall;
  bool isPreview = false;
};

struct ReloadPolicy {
  enum class Type { atEnd, after };
  Type type = Type::atEnd;
  Date date = 0;  // meaningful for `after` only

  static ReloadPolicy atEnd() { return {}; }
  static ReloadPolicy after(Date date) { return {Type::after, date}; }
  friend bool operator==(const ReloadPolicy&, const ReloadPolicy&) = default;
};

template <class Entry>
struct Timeline {
  std::vector<Entry> entries;  // dates never decrease
  ReloadPolicy policy;
};

template <class Entry>
class TimelineProvider {
 public:
  using EntryType = Entry;
  using SnapshotCompletion = std::function<void(Entry)>;
  using TimelineCompletion = std::function<void(Timeline<Entry>)>;

  virtual ~TimelineProvider() = default;
  virtual Entry placeholder(const TimelineContext& context) const = 0;
  virtual void getSnapshot(const TimelineContext& context, SnapshotCompletion completion) const = 0;
  virtual void getTimeline(const TimelineContext& context, TimelineCompletion completion) const = 0;
};

}  // namespace purrcast
