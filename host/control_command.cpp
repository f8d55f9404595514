// `control`: the control's current (or preview) value and button label, and its drawing.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "control/weather_widget_control.h"
#include "host/host_options.h"
#include "host/json_output.h"
#include "host/render_support.h"

namespace purrcast::host {
namespace {

// A preview value comes straight back from the provider. A current value arrives through a
// completion, and `value` is read as soon as currentValue returns. It therefore holds what that
// completion delivered by then, and otherwise a default-constructed Value.
WeatherWidgetControl::Value controlValue(bool preview) {
  const WeatherWidgetControl::Provider provider;
  if (preview) return provider.previewValue();
  WeatherWidgetControl::Value value;
  provider.currentValue([&value](WeatherWidgetControl::Value current) { value = std::move(current); });
  return value;
}

// An absent text becomes JSON null rather than an empty string.
nlohmann::json optionalText(const std::optional<std::string>& text) { return text ? nlohmann::json(*text) : nlohmann::json(); }

// Derives the button label from the value, then prints both as one JSON document or as one "name:
// value" line each. Absent temperature and headline print as "none" in text and as null in JSON.
void printValue(const WeatherWidgetControl::Value& value, bool json) {
  const ControlButtonLabel label = controlButtonLabel(value);
  if (json) {
    nlohmann::json document{
        {"kind", std::string(WeatherWidgetControl::kind)},
        {"value",
         {{"temperature", value.temperature ? nlohmann::json(*value.temperature) : nlohmann::json()},
          {"symbolName", value.symbolName},
          {"condition", value.condition},
          {"city", value.city},
          {"nowcastHeadline", optionalText(value.nowcastHeadline)}}},
        {"label", {{"title", label.title}, {"symbolName", label.symbolName}, {"text", label.text}}},
        {"intent", {{"title", std::string(OpenPurrcastFromControlIntent::title)}, {"openAppWhenRun", true}}}};
    printJson(document);
    return;
  }
  std::cout << "temperature: " << (value.temperature ? std::to_string(*value.temperature) : "none") << "\n"
            << "symbolName: " << value.symbolName << "\n"
            << "condition: " << value.condition << "\n"
            << "city: " << value.city << "\n"
            << "nowcastHeadline: " << value.nowcastHeadline.value_or("none") << "\n"
            << "title: " << label.title << "\n"
            << "icon: " << label.symbolName << "\n"
            << "text: " << label.text << "\n";
}

// Defaults for `control render`: PNG, dark scheme, 3 pixels per point, current value.
struct RenderArguments {
  std::string out;
  std::string format = "png";
  std::string scheme = "dark";
  double scale = 3;
  bool preview = false;
};

}  // namespace

// `control` prints the value and label, while `control render` draws the control. The parent's
// --preview and render's own --preview both select the preview value when drawing. --json is
// written straight into the shared host options.
void addControlCommands(CLI::App& app, HostOptions& options) {
  auto* control = app.add_subcommand("control", "The control: its value and label lines, or `control render`");
  auto preview = std::make_shared<bool>(false);
  control->add_flag("--preview", *preview, "The provider's preview value instead of the current one");
  control->add_flag("--json", options.json, "Print JSON");

  auto arguments = std::make_shared<RenderArguments>();
  auto* renderCommand = control->add_subcommand("render", "Draw the control as the control centre shows it");
  renderCommand->add_option("--out", arguments->out, "Output file, or - for standard output")->required();
  renderCommand->add_option("--format", arguments->format, "png (default), svg, pdf or tree");
  renderCommand->add_option("--scheme", arguments->scheme, "light or dark (default dark)");
  renderCommand->add_option("--scale", arguments->scale, "Pixels per point (default 3)")->check(CLI::Range(0.25, 8.0));
  renderCommand->add_flag("--preview", arguments->preview, "Draw the preview value");
  renderCommand->callback([&options, arguments, preview] {
    options.apply();
    const auto format = ui::parseOutputFormat(arguments->format);
    // The format is checked before the scheme, so a run with both wrong reports only the format.
    if (!format) throw CommandError(kUsage, "--format: \"" + arguments->format + "\"; valid: png, svg, pdf, tree");
    if (arguments->scheme != "light" && arguments->scheme != "dark") {
      throw CommandError(kUsage, "--scheme: \"" + arguments->scheme + "\"; valid: light, dark");
    }
    const auto scheme = arguments->scheme == "light" ? ui::ColorScheme::light : ui::ColorScheme::dark;
    const auto request = makeRenderRequest(options, ui::WidgetFamily::control, scheme, ui::RenderingMode::fullColor,
                                           arguments->scale, true, now());
    // Either --preview flag selects the preview value. For example, `control --preview render`
    // draws the preview even though render's own flag is unset.
    const ui::View view = controlView(controlValue(arguments->preview || *preview));
    std::ofstream file;
    std::ostream* out = &std::cout;
    // "-" keeps standard output. Any other path is truncated and opened in binary so PNG and PDF
    // bytes pass through unchanged.
    if (arguments->out != "-") {
      file.open(arguments->out, std::ios::binary | std::ios::trunc);
      if (!file) throw CommandError(kFailure, "cannot write " + arguments->out);
      out = &file;
    }
    const ui::RenderResult result = ui::renderToFile(view, request, *format, *out);
    if (!result.ok) throw CommandError(kFailure, "render failed: " + result.error);
    // The flush is checked only for a file, which catches a write failure after the render
    // reported success.
    if (file.is_open() && !file.flush()) throw CommandError(kFailure, "cannot write " + arguments->out);
  });

  // When `render` was parsed, this parent callback returns at once, so `control render` prints no
  // value lines.
  control->callback([&options, preview, renderCommand] {
    if (renderCommand->parsed()) return;
    options.apply();
    printValue(controlValue(*preview), options.json);
  });
}

}  // namespace purrcast::host
