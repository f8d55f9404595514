/*
 * Builds the Hermes widget views. HermesWidgetEntryView reads the widget family when it renders
 * and picks the medium layout for systemMedium and the small one otherwise. Each layout first
 * checks isBandTheme on the entry's band theme and hands off to the band poster view if it holds.
 * Otherwise it builds the Hermes look over a themed background that is chosen once the colour
 * scheme is known. Both layouts show the place through hermesPlaceLabel, so a missing city reads
 * "TRACKING" in either one.
 */
#include "widgets/home/hermes_widget.h"

#include "content/backgrounds.h"
#include "content/band_theme.h"
#include "content/city_name.h"
#include "pixel/pixel_glyphs.h"
#include "pixel/pixel_lettering.h"
#include "toolkit/environment.h"
#include "widgets/home/cinematic.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::Edges;
using ui::View;

// An absent day flag counts as day. The theme is copied into the closure, and isWide tells the
// background whether it is behind the medium layout.
View hermesBackground(const SimpleEntry& entry, bool isWide) {
  const bool day = entry.isDaylight.value_or(true);
  const std::optional<std::string> theme = entry.widgetTheme;
  return ui::EnvironmentReader([day, theme, isWide](const ui::Environment& environment) {
    return HermesThemedBackground{day, theme, environment.colorScheme, isWide}.body();
  });
}

// The badge lettering shared by both layouts; each caller gives it its own colour.
View hermesBadgeText() { return PixelText{"HERMES", 2, 1}; }

View hermesArtwork(double side) { return pixelPicture(kHermesArtwork).frame(side, side); }

// Only the maximum width is set, to infinity, so the place box stretches across the column instead
// of hugging its text.
ui::FlexibleFrame fullWidth() {
  ui::FlexibleFrame frame;
  frame.maxWidth = ui::kInfinity;
  return frame;
}

}  // namespace

std::string hermesPlaceLabel(const SimpleEntry& entry) {
  // An absent city and an empty one both give "TRACKING".
  if (!entry.city || entry.city->empty()) return "TRACKING";
  return upperCased(displayCityName(*entry.city));
}

View HermesWidgetEntryView::body() const {
  // The entry is copied so the closure owns its data rather than pointing back at this view.
  const SimpleEntry shown = entry;
  return ui::EnvironmentReader([shown](const ui::Environment& environment) {
    // Only systemMedium gets the medium layout; any other family, large included, falls through to
    // the small one.
    if (environment.family == ui::WidgetFamily::systemMedium) return HermesMediumEntryView{shown}.body();
    return HermesSmallEntryView{shown}.body();
  });
}

View HermesSmallEntryView::body() const {
  // The band check comes before anything else is built, so the band poster replaces the Hermes
  // look entirely.
  if (isBandTheme(entry.bandTheme)) return hermesSmallBandView(entry);

  const View badge = hermesBadgeText()
                         .foregroundColor(Color::white(0.9))
                         .padding(Edges::horizontal, 8)
                         .padding(Edges::vertical, 3)
                         .background(ui::Capsule().fill(Color::black(0.2)));
  // The 42-point artwork sits inside a 50-point ring, leaving about 4 points of glass around it on
  // each side.
  const View disc = ui::ZStack({
      ui::Circle().fill(Color::white(0.2)).stroke(Color::white(0.4), 1).frame(50, 50),
      hermesArtwork(42).shadow(Color::black(0.2), 4, 0, 3),
  });
  const View reading = ui::HStack({PixelReadout{temperatureText(entry), 34, Color::white(), 24}, disc})
                           .padding(Edges::bottom, 4);
  // The text styling is applied to the row, and a minimum scale of 0.6 lets a long place shrink
  // from 10 points to 6 before the line is cut.
  const View placeBox =
      ui::HStack({CinematicWeatherIcon{entry, 12}, ui::Text(hermesPlaceLabel(entry))})
          .font(10, ui::FontWeight::regular, ui::FontDesign::monospaced)
          .foregroundColor(Color::white())
          .lineLimit(1)
          .minimumScaleFactor(0.6)
          .padding(Edges::horizontal, 10)
          .padding(Edges::vertical, 6)
          .frame(fullWidth())
          .background(
              ui::RoundedRectangle(10).fill(ui::Material::ultraThin(0.3)).stroke(Color::white(0.15), 0.5));
  // The badge has layout priority between two spacers, so it is sized before they share the rest.
  // The middle spacer pushes the reading and the place box to the bottom.
  return ui::VStack({ui::HStack({ui::Spacer(), badge.layoutPriority(1), ui::Spacer()}), ui::Spacer(), reading,
                     placeBox},
                    ui::HorizontalAlignment::center, 0)
      .padding(12)
      .containerBackground(hermesBackground(entry, false));
}

View HermesMediumEntryView::body() const {
  if (isBandTheme(entry.bandTheme)) return hermesMediumBandView(entry);

  // White at 15% fades to clear between radius 10 and radius 65, so the halo stays inside the
  // 100-point disc.
  const ui::RadialGradient glow{std::vector<Color>{Color::white(0.15), Color::clear()}, ui::UnitPoint::center,
                                10, 65};
  const View cat =
      ui::ZStack({ui::Circle().fill(glow).stroke(Color::white(0.15), 1).frame(100, 100), hermesArtwork(88)})
          .frame(120, std::nullopt)
          .padding(Edges::leading, 8);
  const View locationPill =
      ui::HStack(
          {ui::SystemImage("location.fill").font(8),
           ui::Text(hermesPlaceLabel(entry)).font(10, ui::FontWeight::regular, ui::FontDesign::monospaced)})
          .foregroundColor(Color::white(0.95))
          .lineLimit(1)
          .padding(Edges::horizontal, 10)
          .padding(Edges::vertical, 5)
          .background(ui::Capsule().fill(ui::Material::ultraThin(0.3)).stroke(Color::white(0.2), 0.5))
          .padding(Edges::top | Edges::trailing, 14);
  const View temperature =
      PixelReadout{temperatureText(entry), 54, Color::white(), 39}.body().padding(Edges::trailing, 14);
  // Each colour-scheme variant of the system yellow is taken at 30% opacity, so the badge's
  // outline follows light and dark mode just as its full-strength lettering does.
  const ui::Paint yellow = ui::SystemColor::yellow;
  const ui::AdaptiveColor faintYellow{ui::SystemColor::yellow.light.withOpacity(0.3),
                                      ui::SystemColor::yellow.dark.withOpacity(0.3)};
  const View badge = ui::HStack({CinematicWeatherIcon{entry, 22}, hermesBadgeText().foregroundStyle(yellow)})
                         .padding(Edges::horizontal, 8)
                         .padding(Edges::vertical, 3)
                         .background(ui::Capsule().fill(Color::black(0.5)).stroke(faintYellow, 1))
                         .padding(Edges::bottom | Edges::trailing, 14);
  // Trailing alignment lines up the pill, temperature and badge on their right edges.
  const View readings = ui::VStack({locationPill, temperature, badge}, ui::HorizontalAlignment::trailing);
  // The readings take the width they need first; the spacer keeps them at the trailing edge.
  return ui::HStack({cat, ui::Spacer(), readings.layoutPriority(1)}, ui::VerticalAlignment::center)
      .containerBackground(hermesBackground(entry, true));
}

}  // namespace purrcast
