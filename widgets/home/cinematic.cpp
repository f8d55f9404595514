/*
 * Implements the pieces the home widgets share: a shadow applier, a place label that falls back to
 * a shortened form, a condition icon, the temperature text and the pixel picture builder.
 * AdaptiveCityName builds both the full and the shortened label and hands them to ViewThatFits
 * along the horizontal axis, full label first. CinematicWeatherIcon copies what it needs out of
 * the entry and defers choosing its artwork until the environment's colour scheme is known.
 */
#include "widgets/home/cinematic.h"

#include <vector>

#include "content/artwork_rules.h"
#include "content/city_name.h"
#include "pixel/pixel_glyphs.h"
#include "toolkit/environment.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::View;

// The number of elements kept before "..", so a shortened label is at most 12 of them.
constexpr std::size_t kShortLabelLength = 10;

View cityLabel(const std::string& text, double fontSize, double opacity) {
  // The shadow wraps the fully styled text, so it follows the scaled-down glyphs too.
  return kSoftShadow.apply(ui::Text(upperCased(text))
                               .font(fontSize, ui::FontWeight::regular, ui::FontDesign::monospaced)
                               .tracking(1.0)
                               .foregroundColor(Color::white(opacity))
                               .lineLimit(1)
                               .minimumScaleFactor(0.8));
}

}  // namespace

View CinematicShadow::apply(const View& view) const {
  return view.shadow(Color::black(opacity), radius, 0, y);
}

std::string shortCityLabel(std::string_view name) {
  const std::vector<std::string> characters = graphemes(name);
  // Counts by the elements graphemes returns, not bytes; a 15-character name such as
  // "Reykjavikurborg" keeps "Reykjaviku" and becomes "Reykjaviku..".
  if (characters.size() <= kShortLabelLength) return std::string(name);
  std::string shortened;
  for (std::size_t index = 0; index < kShortLabelLength; ++index) shortened += characters[index];
  return shortened + "..";
}

View AdaptiveCityName::body() const {
  const std::string name = displayCityName(city);
  return ui::ViewThatFits(
      {cityLabel(name, fontSize, opacity), cityLabel(shortCityLabel(name), fontSize, opacity)},
      ui::Axes::horizontal);
}

View CinematicWeatherIcon::body() const {
  const std::optional<std::string> symbol = entry.symbolName;
  const std::optional<bool> day = entry.isDaylight;
  const double side = size;
  // Symbol, day flag and size are captured by value, so the closure holds no reference to this
  // view.
  return ui::EnvironmentReader([symbol, day, side](const ui::Environment& environment) {
    const std::string name = conditionArtwork(
        symbol ? std::optional<std::string_view>(*symbol) : std::nullopt, day, environment.colorScheme);
    return pixelPicture(name).frame(side, side).shadow(Color::black(0.25), 3, 1, 1);
  });
}

std::string temperatureText(const SimpleEntry& entry) {
  // An absent temperature reads "0°".
  return std::to_string(entry.temperature.value_or(0)) + "°";
}

View pixelPicture(std::string name) {
  return ui::Image(std::move(name)).resizable().interpolationNone().scaledToFit();
}

}  // namespace purrcast
