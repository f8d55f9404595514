// `catalogue`, `placeholder`, `snapshot`, `timeline`: the host's view of the bundle and providers.
#include <CLI/CLI.hpp>
#include <future>
#include <iostream>

#include "host/host_options.h"
#include "host/json_output.h"
#include "host/widget_lookup.h"
#include "timeline/widget_catalogue.h"

namespace purrcast::host {
namespace {

// A reload policy of type after is written with its date. Every other policy type is written as
// atEnd.
nlohmann::json policyJson(const ReloadPolicy& policy) {
  if (policy.type == ReloadPolicy::Type::after) return {{"type", "after"}, {"date", policy.date}};
  return {{"type", "atEnd"}};
}

// Parsed arguments shared by `placeholder`, `snapshot` and `timeline`. It is held behind a shared
// pointer so the callback sees the values CLI11 stored after parsing.
struct EntryRequest {
  std::string kind;
  std::string family;
  bool preview = false;
};

// Adds one subcommand that resolves the kind, family and provider through the require helpers,
// then calls `run` with a context carrying the family and the preview flag. `run` is captured by
// value, so each subcommand keeps its own copy after this function returns.
void addEntryCommand(CLI::App& app, HostOptions& options, const std::string& name, const std::string& help,
                     std::function<void(const WidgetConfiguration&, const ErasedProvider&, const TimelineContext&)>
                         run) {
  auto request = std::make_shared<EntryRequest>();
  auto* command = app.add_subcommand(name, help);
  command->add_option("kind", request->kind, "Widget kind (see `catalogue`)")->required();
  command->add_option("--family", request->family, "Widget family (default: the widget's first family)");
  command->add_flag("--preview", request->preview, "Ask as the gallery's preview does");
  command->callback([&options, request, run] {
    options.apply();
    const WidgetConfiguration& configuration = requireWidget(request->kind);
    TimelineContext context;
    // An empty --family is passed on as empty; according to the option's help text this means the
    // widget's first family.
    context.family = requireFamily(configuration, request->family);
    context.isPreview = request->preview;
    run(configuration, requireProvider(configuration), context);
  });
}

}  // namespace

// Adds `catalogue`, which lists every configuration of the widget bundle, plus the three entry
// subcommands built by addEntryCommand.
void addCatalogueCommands(CLI::App& app, HostOptions& options) {
  auto* catalogue = app.add_subcommand("catalogue", "List the thirty widget configurations in gallery order");
  // The flag lives in a shared bool because the callback runs after parsing, long after this
  // function's locals are gone.
  auto json = std::make_shared<bool>(false);
  catalogue->add_flag("--json", *json, "Print JSON");
  catalogue->callback([&options, json] {
    options.apply();
    // The rows are built as JSON first, so the text listing reads exactly the fields the --json
    // output prints.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& configuration : WeatherWidgetBundle::body()) {
      rows.push_back({
          {"kind", configuration.kind},
          {"displayName", configuration.displayName},
          {"description", configuration.description},
          {"families", configuration.families},
          {"provider", configuration.providerName},
          {"view", configuration.viewName},
          {"contentMarginsDisabled", configuration.contentMarginsDisabled
                                         ? nlohmann::json(*configuration.contentMarginsDisabled)
                                         : nlohmann::json(nullptr)},
      });
    }
    if (*json) {
      printJson(rows);
      return;
    }
    // The text listing numbers rows from 1 in bundle order. For example, the third configuration
    // prints as "3. kind  \"name\"  [families]  provider -> view".
    int number = 1;
    for (const auto& row : rows) {
      std::string families;
      // Families are joined with bare commas, e.g. "small,medium".
      for (const auto& family : row["families"]) families += (families.empty() ? "" : ",") + family.get<std::string>();
      std::cout << number++ << ". " << row["kind"].get<std::string>() << "  \"" << row["displayName"].get<std::string>()
                << "\"  [" << families << "]  " << row["provider"].get<std::string>() << " -> "
                << row["view"].get<std::string>() << "\n";
    }
  });

  addEntryCommand(app, options, "placeholder", "Print the widget's placeholder entry",
                  [](const WidgetConfiguration& configuration, const ErasedProvider& provider,
                     const TimelineContext& context) {
                    printJson({{"kind", configuration.kind}, {"entry", provider.placeholder(context).json}});
                  });
  addEntryCommand(app, options, "snapshot", "Print the widget's snapshot entry",
                  [](const WidgetConfiguration& configuration, const ErasedProvider& provider,
                     const TimelineContext& context) {
                    // getSnapshot hands its entry to a completion. The promise lets this thread
                    // wait on the future until that completion has run, whether the provider calls
                    // it at once or from another thread.
                    std::promise<AnyEntry> answer;
                    provider.getSnapshot(context, [&answer](AnyEntry entry) { answer.set_value(std::move(entry)); });
                    printJson({{"kind", configuration.kind}, {"entry", answer.get_future().get().json}});
                  });
  addEntryCommand(app, options, "timeline", "Print the widget's timeline (waits for any refresh)",
                  [](const WidgetConfiguration& configuration, const ErasedProvider& provider,
                     const TimelineContext& context) {
                    // requestTimeline returns only once the provider's timeline is in hand,
                    // including any refresh it waits for. The policy is printed through
                    // policyJson.
                    AnyTimeline timeline = requestTimeline(provider, context);
                    nlohmann::json entries = nlohmann::json::array();
                    for (const auto& entry : timeline.entries) entries.push_back(entry.json);
                    printJson({{"kind", configuration.kind},
                               {"entries", entries},
                               {"policy", policyJson(timeline.policy)}});
                  });
}

}  // namespace purrcast::host
