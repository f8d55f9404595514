/*
 * Checks the live preview's query parameters against allow-lists and turns them into
 * PreviewRenderParameters, refusing with a short reason that becomes a 400 answer. Every name is
 * checked before any value, then kind, family or presentation, scheme, mode, now, theme and v in
 * turn; absent optional ones keep their defaults. canonicalKey gives the text the render cache is
 * keyed by.
 */
#include "host/preview_parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace purrcast::host {
namespace {

// Empty text fails, and the length cap bounds the number before it is parsed: three digits are at
// most 999, so stoul never overflows.
bool allDigits(std::string_view text, std::size_t maximumLength) {
  if (text.empty() || text.size() > maximumLength) return false;
  return std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

PreviewParameterCheck refuse(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

// Built from the parsed fields rather than the raw query, so equivalent requests share a key: an
// absent theme and theme=store both give theme=store, and an absent scheme gives the same key as
// scheme=light.
std::string PreviewRenderParameters::canonicalKey() const {
  std::string key = configuration ? configuration->kind : std::string();
  key += family ? "|family=" + std::string(ui::name(*family)) : "|presentation=" + std::to_string(presentation.value_or(0));
  key += "|" + std::string(ui::name(scheme)) + "|" + std::string(ui::name(mode));
  key += "|now=" + std::to_string(static_cast<long long>(now));
  key += "|theme=" + theme.value_or("store");
  return key;
}

// An optional leading minus, then at most twelve digits, and from_chars must consume all of it.
// With an anchor of 1000000, 1604800 is exactly 604800 seconds away and accepted, since only a
// larger distance is refused, while 1604801 is refused.
std::optional<Date> checkPreviewTime(std::string_view text, Date anchor) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (!allDigits(digits, 12)) return std::nullopt;
  long long seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  auto date = static_cast<Date>(seconds);
  if (std::fabs(date - anchor) > kPreviewTimeRangeSeconds) return std::nullopt;
  return date;
}

PreviewParameterCheck checkRenderParameters(const std::map<std::string, std::string>& query, Date anchor) {
  static const std::set<std::string, std::less<>> known = {"kind", "family", "presentation", "scheme",
                                                          "mode", "now",    "theme",        "v"};
  for (const auto& [name, value] : query) {
    if (!known.contains(name)) return refuse("unknown parameter");
  }
  auto find = [&query](std::string_view name) -> const std::string* {
    auto found = query.find(std::string(name));
    return found == query.end() ? nullptr : &found->second;
  };

  PreviewRenderParameters parameters;
  const std::string* kind = find("kind");
  if (kind == nullptr) return refuse("kind is required");
  parameters.configuration = WeatherWidgetBundle::find(*kind);
  if (parameters.configuration == nullptr) return refuse("unknown kind");
  const auto& configuration = *parameters.configuration;

  const std::string* family = find("family");
  const std::string* presentation = find("presentation");
  // Both given and both missing are refused alike.
  if ((family == nullptr) == (presentation == nullptr)) return refuse("give exactly one of family and presentation");
  if (family != nullptr) {
    auto named = ui::widgetFamilyNamed(*family);
    if (!named || !configuration.offers(*named)) return refuse("the widget does not offer that family");
    parameters.family = named;
  } else {
    if (!allDigits(*presentation, 3)) return refuse("presentation must be an index");
    std::size_t index = std::stoul(*presentation);
    if (index >= configuration.fixedPresentations.size()) return refuse("no such presentation");
    parameters.presentation = index;
  }

  if (const std::string* scheme = find("scheme")) {
    if (*scheme == "light") parameters.scheme = ui::ColorScheme::light;
    else if (*scheme == "dark") parameters.scheme = ui::ColorScheme::dark;
    else return refuse("scheme must be light or dark");
  }
  if (const std::string* mode = find("mode")) {
    bool matched = false;
    // The mode text must equal the name of one of the three modes.
    for (auto candidate : {ui::RenderingMode::fullColor, ui::RenderingMode::accented, ui::RenderingMode::vibrant}) {
      if (ui::name(candidate) == *mode) {
        parameters.mode = candidate;
        matched = true;
      }
    }
    if (!matched) return refuse("mode must be fullColor, accented or vibrant");
  }
  parameters.now = anchor;
  if (const std::string* now = find("now")) {
    auto date = checkPreviewTime(*now, anchor);
    if (!date) return refuse("now must be whole seconds since 1970 within a week of the preview's start");
    parameters.now = *date;
  }
  if (const std::string* theme = find("theme")) {
    if (std::find(kPreviewThemes.begin(), kPreviewThemes.end(), *theme) != kPreviewThemes.end()) {
      parameters.theme = *theme;
    } else if (*theme != "store") {
      return refuse("unknown theme");
    }
  }
  // v is checked only for its form; its value is not kept and is not part of the canonical key.
  if (const std::string* counter = find("v")) {
    if (!allDigits(*counter, 19)) return refuse("v must be digits");
  }
  return {std::move(parameters), {}};
}

}  // namespace purrcast::host
