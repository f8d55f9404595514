/*
 * Maps command-line words onto the WeatherWidgetBundle catalogue, turning each miss into a
 * CommandError: a usage error that lists the valid choices, or kNotBuilt for a missing provider or
 * view. requestTimeline turns a provider's callback-style getTimeline into a blocking call.
 * requestEveryTimeline first lists one row per built widget and offered family, then fills the
 * rows in parallel. Each row keeps either its timeline or the text of the exception its request
 * threw.
 */
#include "host/widget_lookup.h"

#include <future>

#include "host/host_options.h"
#include "host/parallel.h"

namespace purrcast::host {
namespace {

// Example: {"a", "b"} gives "a, b", and an empty list gives "".
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

}  // namespace

const WidgetConfiguration& requireWidget(const std::string& kind) {
  if (const auto* configuration = WeatherWidgetBundle::find(kind)) return *configuration;
  std::vector<std::string> kinds;
  for (const auto& configuration : WeatherWidgetBundle::body()) kinds.push_back(configuration.kind);
  throw CommandError(kUsage, "unknown kind \"" + kind + "\"; valid kinds: " + joined(kinds));
}

// An empty widgetFamilies() means a catalogue row without a timeline. The error then names its
// first family word, with "an" before a vowel: "accessory" gives "is an accessory".
WidgetFamily requireFamily(const WidgetConfiguration& configuration, const std::string& familyName) {
  auto offered = configuration.widgetFamilies();
  if (offered.empty()) {
    const std::string& family = configuration.families.front();
    const bool vowel =
        !family.empty() && std::string_view("aeiou").find(family.front()) != std::string_view::npos;
    throw CommandError(kUsage, configuration.kind + (vowel ? " is an " : " is a ") + family +
                                   ", not a widget with a timeline; see `purrcast-widgets " + family +
                                   " --help`");
  }
  // No family given: the first one the widget offers.
  if (familyName.empty()) return offered.front();
  auto family = ui::widgetFamilyNamed(familyName);
  if (family && configuration.offers(*family)) return *family;
  throw CommandError(kUsage, "family \"" + familyName + "\" is not offered by " + configuration.kind +
                                 "; valid families: " + joined(configuration.families));
}

const ErasedProvider& requireProvider(const WidgetConfiguration& configuration) {
  if (configuration.provider) return *configuration.provider;
  throw CommandError(kNotBuilt, configuration.kind + ": its provider " + configuration.providerName +
                                    " is not built yet");
}

const EntryViewFunction& requireView(const WidgetConfiguration& configuration) {
  if (configuration.view) return configuration.view;
  throw CommandError(kNotBuilt, configuration.kind + ": its view " + configuration.viewName + " is not built yet");
}

AnyTimeline requestTimeline(const ErasedProvider& provider, const TimelineContext& context) {
  // The promise is shared with the callback, so it stays alive however late or on whichever thread
  // the provider completes; future.get() blocks until it does.
  auto answer = std::make_shared<std::promise<AnyTimeline>>();
  auto future = answer->get_future();
  provider.getTimeline(context, [answer](AnyTimeline timeline) { answer->set_value(std::move(timeline)); });
  return future.get();
}

std::vector<FamilyTimeline> requestEveryTimeline(unsigned workers) {
  std::vector<FamilyTimeline> timelines;
  for (const auto& configuration : WeatherWidgetBundle::body()) {
    if (!configuration.provider || !configuration.view) continue;
    // All rows are built before the parallel pass, so each task writes only its own index and the
    // vector never grows while the workers run.
    for (auto family : configuration.widgetFamilies()) timelines.push_back({&configuration, family, {}, {}});
  }
  forEachIndexInParallel(timelines.size(), workers, [&](std::size_t index) {
    FamilyTimeline& wanted = timelines[index];
    try {
      wanted.timeline = requestTimeline(*wanted.configuration->provider, TimelineContext{wanted.family, false});
    } catch (const std::exception& error) {
      // A failure is kept in its own row, so one widget's exception neither stops nor hides the
      // others.
      wanted.error = error.what();
    }
  });
  return timelines;
}

}  // namespace purrcast::host
