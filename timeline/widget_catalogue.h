#pragma once
// `WeatherWidgetBundle`: the thirty configurations in gallery order, each with its kind, names,
// families, provider and view. Rows whose provider or view is not registered say so when used.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "timeline/host_contract.h"
#include "toolkit/geometry.h"

namespace purrcast::ui {
class View;
}

namespace purrcast {

// An entry of any widget: its date, its fields as JSON, and the typed value the view reads.
struct AnyEntry {
  Date date = 0;
  nlohmann::json json;
  std::any value;
};

struct AnyTimeline {
  std::vector<AnyEntry> entries;
  ReloadPolicy policy;
};

struct ErasedProvider {
  std::function<AnyEntry(const TimelineContext&)> placeholder;
  std::function<void(const TimelineContext&, std::function<void(AnyEntry)>)> getSnapshot;
  std::function<void(const TimelineContext&, std::function<void(AnyTimeline)>)> getTimeline;
};

// Wraps a typed provider; its entries need a `toJson(const Entry&)` found by lookup.
template <class ProviderType>
ErasedProvider eraseProvider(ProviderType provider) {
  using Entry = typename ProviderType::EntryType;
  auto shared = std::make_shared<const ProviderType>(std::move(provider));
  auto wrap = [](Entry entry) {
    AnyEntry any;
    any.date = entry.date;
    any.json = toJson(entry);
    any.value = std::move(entry);
    return any;
  };
  ErasedProvider erased;
  erased.placeholder = [shared, wrap](const TimelineContext& context) { return wrap(shared->placeholder(context)); };
  erased.getSnapshot = [shared, wrap](const TimelineContext& context, std::function<void(AnyEntry)> completion) {
    shared->getSnapshot(context, [wrap, completion](Entry entry) { completion(wrap(std::move(entry))); });
  };
  erased.getTimeline = [shared, wrap](const TimelineContext& context, std::function<void(AnyTimeline)> completion) {
    shared->getTimeline(context, [wrap, completion](Timeline<Entry> timeline) {
      AnyTimeline any;
      any.policy = timeline.policy;
      for (auto& entry : timeline.entries) any.entries.push_back(wrap(std::move(entry)));
      completion(std::move(any));
    });
  };
  return erased;
}

// Draws one entry; the family, scheme and mode come from the toolkit's environment.
using EntryViewFunction = std::function<ui::View(const AnyEntry&)>;

// A presentation drawn from built-in demo values rather than a timeline (the Live Activity's
// regions, the control), so the gallery can show rows that have no timeline provider.
struct FixedPresentation {
  std::string label;  // e.g. "raining · lock screen"
  WidgetFamily family = WidgetFamily::systemSmall;  // or one of the activity / control presentations
  std::optional<ui::Size> size;                     // none: the family's own size
  std::function<ui::View()> view;
};

struct WidgetConfiguration {
  std::string kind;
  std::string displayName;
  std::string description;
  std::vector<std::string> families;  // family names, or "control" / "activity"
  std::string providerName;
  std::string viewName;
  std::optional<bool> contentMarginsDisabled;  // none for the control and the activity
  std::optional<ErasedProvider> provider;
  EntryViewFunction view;
  std::vector<FixedPresentation> fixedPresentations;

  bool offers(WidgetFamily family) const;
  std::vector<WidgetFamily> widgetFamilies() const;
};

// Widget modules add their providers and views here by kind.
class WidgetRegistry {
 public:
  void addProvider(const std::string& kind, ErasedProvider provider) { providers_[kind] = std::move(provider); }
  void addView(const std::string& kind, EntryViewFunction view) { views_[kind] = std::move(view); }
  void addFixedPresentation(const std::string& kind, FixedPresentation presentation) {
    fixedPresentations_[kind].push_back(std::move(presentation));
  }
  const std::map<std::string, ErasedProvider>& providers() const { return providers_; }
  const std::map<std::string, EntryViewFunction>& views() const { return views_; }
  const std::map<std::string, std::vector<FixedPresentation>>& fixedPresentations() const {
    return fixedPresentations_;
  }

 private:
  std::map<std::string, ErasedProvider> providers_;
  std::map<std::string, EntryViewFunction> views_;
  std::map<std::string, std::vector<FixedPresentation>> fixedPresentations_;
};

// One registration function per widget module.
void registerHomeWidgets(WidgetRegistry& registry);
void registerPhotoWidgets(WidgetRegistry& registry);
void registerLockWidgets(WidgetRegistry& registry);
void registerActivityAndControl(WidgetRegistry& registry);

class WeatherWidgetBundle {
 public:
  // The thirty configurations in gallery order; built once.
  static const std::vector<WidgetConfiguration>& body();
  static const WidgetConfiguration* find(std::string_view kind);
};

}  // namespace purrcast
