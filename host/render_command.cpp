// `render KIND`: draw one entry of one widget to PNG, SVG, PDF or the laid-out tree.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "host/host_options.h"
#include "host/render_support.h"
#include "host/widget_lookup.h"
#include "toolkit/demo.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast::host {
namespace {

// The parsed options of `render`. The defaults are light, fullColor, the snapshot entry, scale 3,
// PNG and frame 0, and screen defaults to the reference screen's name. Because of that default, a
// screen choice is always present.
struct RenderArguments {
  std::string kind;
  std::string family;
  std::string scheme = "light";
  std::string mode = "fullColor";
  std::string entry = "snapshot";
  double scale = 3;
  std::string format = "png";
  std::string out;
  bool preview = false;
  double frame = 0;
  std::string screen = ui::referenceScreen().name();
};

// The match is exact and case-sensitive: "Dark" is a usage error.
ui::ColorScheme parseScheme(const std::string& text) {
  if (text == "light") return ui::ColorScheme::light;
  if (text == "dark") return ui::ColorScheme::dark;
  throw CommandError(kUsage, "--scheme: \"" + text + "\"; valid: light, dark");
}

// The text is compared against ui::name of each of the three modes, so the accepted spellings are
// whatever that function returns.
ui::RenderingMode parseMode(const std::string& text) {
  for (auto mode : {ui::RenderingMode::fullColor, ui::RenderingMode::accented, ui::RenderingMode::vibrant}) {
    if (ui::name(mode) == text) return mode;
  }
  throw CommandError(kUsage, "--mode: \"" + text + "\"; valid: fullColor, accented, vibrant");
}

// "-" writes to standard output. Any other path is opened and truncated before drawing, so a
// render that fails can leave an empty or partial file behind. Missing images are only warned
// about on stderr and do not fail the command.
void writeOutput(const ui::View& view, const ui::RenderRequest& request, ui::OutputFormat format,
                 const std::string& out) {
  ui::RenderResult result;
  if (out == "-") {
    result = ui::renderToFile(view, request, format, std::cout);
  } else {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file) throw CommandError(kFailure, "cannot write " + out);
    result = ui::renderToFile(view, request, format, file);
    if (!file.flush()) throw CommandError(kFailure, "cannot write " + out);
  }
  if (!result.ok) throw CommandError(kFailure, "render failed: " + result.error);
  for (const auto& missing : result.missingImages) std::cerr << "purrcast-widgets: missing image \"" << missing << "\"\n";
}

}  // namespace

// The arguments live in a shared_ptr held by the callback because the options are bound to its
// fields after this function has returned. `options` is captured by reference, so it must outlive
// the parse.
void addRenderCommands(CLI::App& app, HostOptions& options) {
  auto arguments = std::make_shared<RenderArguments>();
  auto* command = app.add_subcommand("render", "Draw one entry of a widget (or `demo`)");
  command->add_option("kind", arguments->kind, "Widget kind, or demo")->required();
  command->add_option("--family", arguments->family, "Widget family (default: the widget's first)");
  command->add_option("--scheme", arguments->scheme, "light or dark");
  command->add_option("--mode", arguments->mode, "fullColor, accented or vibrant");
  command->add_option("--entry", arguments->entry, "placeholder, snapshot (default) or a timeline index");
  command->add_option("--scale", arguments->scale, "Pixels per point (default 3)")->check(CLI::Range(0.25, 8.0));
  command->add_option("--format", arguments->format, "png (default), svg, pdf or tree");
  command->add_option("--out", arguments->out, "Output file, or - for standard output")->required();
  command->add_option("--screen", arguments->screen, "Screen WxH in points that sizes the family (default 393x852)");
  command->add_flag("--preview", arguments->preview, "Ask the provider as the gallery's preview does");
  command->add_option("--frame", arguments->frame, "Seconds into the animations (super-cute background; default 0)")
      ->check(CLI::NonNegativeNumber);
  // Format, scheme, mode and screen are all checked before any widget is looked up or drawn, so a
  // usage error stops the command before any output file is opened.
  command->callback([&options, arguments] {
    options.apply();
    setSuperCuteAnimationTime(arguments->frame);
    auto format = ui::parseOutputFormat(arguments->format);
    if (!format) throw CommandError(kUsage, "--format: \"" + arguments->format + "\"; valid: png, svg, pdf, tree");
    auto scheme = parseScheme(arguments->scheme);
    auto mode = parseMode(arguments->mode);
    const ui::ScreenClass screen = requireScreen(arguments->screen);
    // The demo needs no provider: the family defaults to systemMedium, and the moment is the
    // current time.
    if (arguments->kind == "demo") {
      auto family = arguments->family.empty() ? std::optional(ui::WidgetFamily::systemMedium)
                                              : ui::parseFamily(arguments->family);
      if (!family) throw CommandError(kUsage, "--family: unknown family \"" + arguments->family + "\"");
      auto request = makeRenderRequest(options, *family, scheme, mode, arguments->scale, false, now());
      // This replaces any screen that makeRenderRequest took from the host options. Since --screen
      // always holds a value, the command's screen wins.
      request.screen = screen;
      writeOutput(ui::demoView(), request, *format, arguments->out);
      return;
    }
    const WidgetConfiguration& configuration = requireWidget(arguments->kind);
    TimelineContext context;
    context.family = requireFamily(configuration, arguments->family);
    context.isPreview = arguments->preview;
    const auto& view = requireView(configuration);
    AnyEntry entry = selectEntry(configuration, requireProvider(configuration), context, arguments->entry);
    // Text other than placeholder or snapshot only reaches this point as a valid index, because
    // selectEntry throws otherwise. For example, --entry 2 draws the third entry at that entry's
    // own date, while placeholder and snapshot use now().
    bool timelineEntry = arguments->entry != "placeholder" && arguments->entry != "snapshot";
    auto request = makeRenderRequest(options, context.family, scheme, mode, arguments->scale,
                                     configuration.contentMarginsDisabled.value_or(false),
                                     timelineEntry ? entry.date : now());
    request.screen = screen;
    writeOutput(view(entry), request, *format, arguments->out);
  });
}

}  // namespace purrcast::host
