/*
 * Helpers shared by the render and gallery commands. They pick an entry from a provider by name or
 * timeline index, build a RenderRequest from the host options plus per-call choices, and turn
 * screen names into screen classes, with usage errors that list the valid choices. The request's
 * image source is the process-wide artwork catalogue.
 */
#include "host/render_support.h"

#include <charconv>
#include <future>

#include "artwork/artwork.h"
#include "host/widget_lookup.h"

namespace purrcast::host {

// A snapshot blocks on a promise until the provider calls its completion. Placeholder needs no
// wait. Any other text must be a whole index, and it is range-checked only after the full timeline
// has been fetched.
AnyEntry selectEntry(const WidgetConfiguration& configuration, const ErasedProvider& provider,
                     const TimelineContext& context, const std::string& which) {
  if (which == "placeholder") return provider.placeholder(context);
  if (which == "snapshot") {
    std::promise<AnyEntry> answer;
    provider.getSnapshot(context, [&answer](AnyEntry entry) { answer.set_value(std::move(entry)); });
    return answer.get_future().get();
  }
  std::size_t index = 0;
  // from_chars accepts only plain digits. "-1", " 2" and "" fail through error, and "2x" fails
  // because end stops before the text's end, so each of them is a usage error.
  auto [end, error] = std::from_chars(which.data(), which.data() + which.size(), index);
  if (error != std::errc() || end != which.data() + which.size()) {
    throw CommandError(kUsage, "--entry: \"" + which + "\" is not placeholder, snapshot or a timeline index");
  }
  AnyTimeline timeline = requestTimeline(provider, context);
  // With a three-entry timeline, "3" is rejected with "has 3 entries", and "2" returns the last
  // entry.
  if (index >= timeline.entries.size()) {
    throw CommandError(kUsage, "--entry: " + configuration.kind + "'s timeline has " +
                                   std::to_string(timeline.entries.size()) + " entries");
  }
  return timeline.entries[index];
}

ui::Services hostServices() {
  ui::Services services = ui::defaultServices();
  // The catalogue lives for the whole process; the pointer does not own it.
  services.imageCatalogue =
      std::shared_ptr<const ui::ImageCatalogue>(&artwork::artworkCatalogue(), [](const ui::ImageCatalogue*) {});
  return services;
}

ui::ScreenClass requireScreen(const std::string& text) {
  if (auto screen = ui::screenNamed(text)) return *screen;
  throw CommandError(kUsage, "--screen: unknown screen \"" + text + "\"; valid: " + ui::screenChoices());
}

// The single-screen error is caught and thrown again so that its message also offers "all".
std::vector<ui::ScreenClass> requireScreens(const std::string& text) {
  if (text == "all") return {ui::screenClasses().begin(), ui::screenClasses().end()};
  try {
    return {requireScreen(text)};
  } catch (const CommandError&) {
    throw CommandError(kUsage, "--screen: unknown screen \"" + text + "\"; valid: all, " + ui::screenChoices());
  }
}

ui::RenderRequest makeRenderRequest(const HostOptions& options, ui::WidgetFamily family, ui::ColorScheme scheme,
                                    ui::RenderingMode mode, double scale, bool contentMarginsDisabled, Date now) {
  ui::RenderRequest request;
  request.family = family;
  request.colorScheme = scheme;
  request.renderingMode = mode;
  request.scale = scale;
  request.contentMarginsDisabled = contentMarginsDisabled;
  request.now = now;
  request.locale = options.locale;
  request.timeZone = options.timeZone;
  request.services = hostServices();
  // The host-wide --screen goes into the request here. Callers may still replace request.screen
  // afterwards.
  if (options.screen) request.screen = requireScreen(*options.screen);
  return request;
}

}  // namespace purrcast::host
