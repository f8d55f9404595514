// `activity`: decode, print and render the rain Live Activity from JSON attributes and state.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "activity/activity_demos.h"
#include "activity/live_activity.h"
#include "host/host_options.h"
#include "host/input_file.h"
#include "host/json_output.h"
#include "host/render_support.h"

namespace purrcast::host {
namespace {

// Reads at most one byte past the decoder's limit, so a huge file is refused without loading it.
// A regular file only, opened without blocking: a FIFO given as a payload is refused at once.
std::string readPayload(const std::string& path) { return readInputFile(path, kMaximumPayloadBytes); }

// Unwraps a decoded payload. A DecodeError alternative becomes a usage CommandError whose message
// starts with the file path, as in "state.json: …". Otherwise the T alternative is returned by
// value.
template <class T>
T decodeOrExit(const Decoded<T>& decoded, const std::string& path) {
  if (const auto* error = std::get_if<DecodeError>(&decoded)) throw CommandError(kUsage, path + ": " + error->message);
  return std::get<T>(decoded);
}

// Only the exact lowercase words match. "Dark" or an empty string falls through to a usage error
// that lists the valid values.
ui::ColorScheme parseScheme(const std::string& text) {
  if (text == "light") return ui::ColorScheme::light;
  if (text == "dark") return ui::ColorScheme::dark;
  throw CommandError(kUsage, "--scheme: \"" + text + "\"; valid: light, dark");
}

// Holds the option values for `activity render`, which CLI11 fills in before the callback runs.
// The defaults here are what an omitted option leaves: lock, png, dark and scale 3.
struct RenderArguments {
  std::string attributesPath;
  std::string statePath;
  std::string demo;
  std::string presentation = "lock";
  std::string out;
  std::string format = "png";
  std::string scheme = "dark";
  double scale = 3;
};

// Takes the activity from a named demo or from two decoded JSON files. It checks the presentation
// and format, lays out the view on that presentation's canvas, and writes the result to a file or
// to standard output.
void render(const HostOptions& options, const RenderArguments& arguments) {
  WeatherWidgetAttributes attributes;
  WeatherWidgetAttributes::ContentState state;
  // A demo takes precedence: when --demo is given, --attributes and --state are ignored even if
  // they are present.
  if (!arguments.demo.empty()) {
    auto demo = activityDemo(arguments.demo, now());
    if (!demo) throw CommandError(kUsage, "--demo: \"" + arguments.demo + "\"; valid: raining, dry, snow, hail");
    attributes = demo->attributes;
    state = demo->state;
  } else {
    // The two files are required together. Giving only one of them is a usage error, not a partly
    // default activity.
    if (arguments.attributesPath.empty() || arguments.statePath.empty()) {
      throw CommandError(kUsage, "give --attributes FILE and --state FILE, or --demo NAME");
    }
    attributes = decodeOrExit(decodeAttributes(readPayload(arguments.attributesPath)), arguments.attributesPath);
    state = decodeOrExit(decodeContentState(readPayload(arguments.statePath)), arguments.statePath);
  }
  // Presentation and format are checked after the payloads are read, so a bad file is reported
  // before a bad option.
  const auto presentation = parseActivityPresentation(arguments.presentation);
  if (!presentation) {
    throw CommandError(kUsage, "--presentation: \"" + arguments.presentation +
                                   "\"; valid: lock, expanded, compact, compactLeading, compactTrailing, minimal");
  }
  const auto format = ui::parseOutputFormat(arguments.format);
  if (!format) throw CommandError(kUsage, "--format: \"" + arguments.format + "\"; valid: png, svg, pdf, tree");

  const ActivityCanvas canvas = activityCanvas(*presentation);
  ui::RenderRequest request = makeRenderRequest(options, canvas.family, parseScheme(arguments.scheme),
                                                ui::RenderingMode::fullColor, arguments.scale, true, now());
  // The canvas size replaces whatever size the request had, so the view is laid out in the frame
  // of the chosen presentation.
  request.size = canvas.size;
  const ui::View view = activityPresentationView(attributes, state, *presentation);

  // The output is opened only after every argument has passed its checks, so a usage error leaves
  // no truncated file behind. "-" selects standard output and leaves `file` closed.
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (arguments.out != "-") {
    file.open(arguments.out, std::ios::binary | std::ios::trunc);
    if (!file) throw CommandError(kFailure, "cannot write " + arguments.out);
    out = &file;
  }
  if (*format == ui::OutputFormat::tree) {
    // The island's configuration (keyline tint, tap URL) travels beside the laid-out tree.
    nlohmann::json document = activityConfigurationJson(attributes, state);
    document["presentation"] = std::string(name(*presentation));
    document["tree"] = ui::renderTree(view, request);
    printJson(document, *out);
  } else {
    // Missing images do not fail the render. Each name goes to standard error and the output is
    // still written.
    const ui::RenderResult result = ui::renderToFile(view, request, *format, *out);
    if (!result.ok) throw CommandError(kFailure, "render failed: " + result.error);
    for (const auto& missing : result.missingImages) std::cerr << "purrcast-widgets: missing image \"" << missing << "\"\n";
  }
  // The flush shows whether the buffered bytes reached the file; a late write failure becomes
  // kFailure.
  if (file.is_open() && !file.flush()) throw CommandError(kFailure, "cannot write " + arguments.out);
}

}  // namespace

// Registers `activity` with its three subcommands, of which exactly one must be chosen. Option
// storage lives in shared_ptrs captured by the callbacks, because CLI11 writes into it after this
// function has returned. `options` is captured by reference, so the HostOptions must outlive
// parsing.
void addActivityCommands(CLI::App& app, HostOptions& options) {
  auto* activity = app.add_subcommand("activity", "The rain Live Activity: decode, demo states, render");
  activity->require_subcommand(1);

  auto arguments = std::make_shared<RenderArguments>();
  auto* renderCommand = activity->add_subcommand("render", "Draw the activity in one presentation");
  renderCommand->add_option("--attributes", arguments->attributesPath, "Attributes JSON file");
  renderCommand->add_option("--state", arguments->statePath, "Content state JSON file");
  renderCommand->add_option("--demo", arguments->demo, "A built-in activity instead: raining, dry, snow, hail");
  renderCommand->add_option("--presentation", arguments->presentation,
                            "lock (default), expanded, compact, compactLeading, compactTrailing, minimal");
  renderCommand->add_option("--out", arguments->out, "Output file, or - for standard output")->required();
  renderCommand->add_option("--format", arguments->format, "png (default), svg, pdf or tree");
  renderCommand->add_option("--scheme", arguments->scheme, "light or dark (default dark)");
  renderCommand->add_option("--scale", arguments->scale, "Pixels per point (default 3)")->check(CLI::Range(0.25, 8.0));
  renderCommand->callback([&options, arguments] {
    // apply() runs first in every callback, so host-wide settings take effect before anything is
    // read or rendered.
    options.apply();
    render(options, *arguments);
  });

  auto statePath = std::make_shared<std::string>();
  auto attributesPath = std::make_shared<std::string>();
  auto* decode = activity->add_subcommand("decode", "Decode a content state (or attributes) and print it normalised");
  decode->add_option("--state", *statePath, "Content state JSON file");
  decode->add_option("--attributes", *attributesPath, "Attributes JSON file");
  decode->callback([&options, statePath, attributesPath] {
    options.apply();
    // Exactly one path is allowed. Both empty or both given compare equal and are refused.
    if (statePath->empty() == attributesPath->empty()) throw CommandError(kUsage, "give one of --state FILE, --attributes FILE");
    if (!statePath->empty()) {
      std::cout << encodeJson(decodeOrExit(decodeContentState(readPayload(*statePath)), *statePath)).dump(2) << "\n";
    } else {
      std::cout << encodeJson(decodeOrExit(decodeAttributes(readPayload(*attributesPath)), *attributesPath)).dump(2)
                << "\n";
    }
  });

  auto demoName = std::make_shared<std::string>();
  auto demoAttributes = std::make_shared<bool>(false);
  auto* demoState = activity->add_subcommand("demo-state", "Print a built-in content state as JSON");
  demoState->add_option("name", *demoName, "raining, dry, snow or hail")->required();
  demoState->add_flag("--attributes", *demoAttributes, "Print the demo's attributes instead");
  demoState->callback([&options, demoName, demoAttributes] {
    options.apply();
    // The demo is built with now(), as in render. An unknown name is a usage error that lists the
    // four demo names.
    const auto demo = activityDemo(*demoName, now());
    if (!demo) throw CommandError(kUsage, "\"" + *demoName + "\"; valid: raining, dry, snow, hail");
    if (*demoAttributes) std::cout << encodeJson(demo->attributes).dump(2) << "\n";
    else std::cout << encodeJson(demo->state).dump(2) << "\n";
  });
}

}  // namespace purrcast::host
