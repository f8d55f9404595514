/*
 * Draws the humidity and cloud-cover widgets from one shared pair of layouts. Each widget's body
 * fills a QuadrantReading with its title, label, printed value, quip, artwork and gradient, and
 * present then hands it to the band layout when the entry's band theme is a band theme, otherwise
 * to the quadrant layout on the gradient. The number is printed from the raw optional percentage,
 * while the quip and artwork use a 0 to 1 fraction that falls back to a fixed midpoint when the
 * reading is missing.
 */
#include "widgets/home/quadrant_views.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "content/artwork_rules.h"
#include "content/band_style.h"
#include "content/band_theme.h"
#include "content/quips.h"
#include "content/themes.h"
#include "pixel/pixel_lettering.h"

namespace purrcast {
namespace {

using ui::Color;
using ui::Edges;
using ui::FontDesign;
using ui::FontWeight;
using ui::View;

// What distinguishes the two widgets; the layouts are shared.
struct QuadrantReading {
  std::string badge;      // quadrant title
  std::string bandLabel;  // band style label
  std::string value;      // the printed number
  std::string quip;       // drawn once per rendering
  // Called with the current colour scheme at render time, so the artwork can differ between light
  // and dark.
  std::function<std::string(ColorScheme)> artwork;
  double artworkSide = 32;
  std::vector<Color> background;
};

View titleBadge(const std::string& title) {
  View badge = ui::Text(title)
                   .font(9, FontWeight::regular, FontDesign::monospaced)
                   .tracking(1)
                   .foregroundColor(Color::white(0.9))
                   .lineLimit(1)
                   .fixedSize()  // the spacers beside it must not squeeze the title
                   .padding(Edges::horizontal, 8)
                   .padding(Edges::vertical, 3)
                   .background(ui::Capsule().fill(Color::black(0.2)));
  // The spacers on both sides centre the badge across the full width.
  return ui::HStack({ui::Spacer(), badge, ui::Spacer()});
}

View artDisc(const QuadrantReading& reading) {
  // Copied out of the reading so the render-time closure holds its own values, not a reference to
  // a reading that is gone by then.
  auto artwork = reading.artwork;
  double side = reading.artworkSide;
  View art = ui::EnvironmentReader([artwork, side](const ui::Environment& environment) {
    return ui::Image(artwork(environment.colorScheme))
        .resizable()
        .interpolationNone()
        .scaledToFit()
        .frame(side, side)
        .shadow(Color::black(0.2), 2, 1, 1);
  });
  View disc = ui::Circle().fill(Color::white(0.2)).stroke(Color::white(0.4), 1).frame(44, 44);
  // The art is framed to the disc's 44 points so it stays centred in the circle whatever its own
  // side.
  return ui::ZStack({disc, art.frame(44, 44)});
}

View quipBox(const std::string& quip) {
  View text = ui::Text(quip)
                  .font(10)
                  .foregroundColor(Color::white())
                  .multilineTextAlignment(ui::TextAlignment::center)
                  .lineLimit(2)
                  .minimumScaleFactor(0.8)
                  .fixedSize(false, true);  // both lines, whatever the spacer above takes
  // An unbounded maximum width makes the quip box span the whole widget width instead of hugging
  // the text.
  ui::FlexibleFrame fullWidth;
  fullWidth.maxWidth = ui::kInfinity;
  return text.padding(Edges::horizontal, 10)
      .padding(Edges::vertical, 6)
      .frame(fullWidth)
      .background(ui::RoundedRectangle(10).fill(ui::Material::ultraThin(0.3)).stroke(Color::white(0.15), 0.5));
}

View quadrantStyle(const QuadrantReading& reading) {
  // The percent sign sits bottom-aligned beside the pixel digits so it lines up with their
  // baseline.
  View value = ui::HStack({PixelReadout{reading.value, 34, Color::white(), 24},
                           ui::Text("%")
                               .font(13, FontWeight::regular, FontDesign::monospaced)
                               .foregroundColor(Color::white(0.75))
                               .padding(Edges::bottom, 2)},
                          ui::VerticalAlignment::bottom, 2);
  View readingRow = ui::HStack({artDisc(reading), value}, ui::VerticalAlignment::center, 8).padding(Edges::bottom, 4);
  // The spacer between the badge and the reading row pushes the reading and quip to the bottom of
  // the widget.
  return ui::VStack({titleBadge(reading.badge), ui::Spacer(), readingRow, quipBox(reading.quip)},
                    ui::HorizontalAlignment::center, 8)
      .padding(12)
      .containerBackground(ui::LinearGradient{reading.background, ui::UnitPoint::topLeading,
                                              ui::UnitPoint::bottomTrailing});
}

View bandStyle(const QuadrantReading& reading, const std::string& bandTheme) {
  View value = ui::HStack({PixelReadout{reading.value, 44, bandBlack, 29},
                           ui::Text("%")
                               .font(13, FontWeight::semibold, FontDesign::monospaced)
                               .foregroundColor(bandBlack)
                               .padding(Edges::bottom, 3)},
                          ui::VerticalAlignment::bottom, 2);
  // Leading-aligned column; the spacer pushes the verdict to the bottom, below the label and
  // value.
  View column = ui::VStack({BandLabel{reading.bandLabel, bandGrey, 8}, value, ui::Spacer(), BandVerdict{reading.quip}},
                           ui::HorizontalAlignment::leading, 4);
  return BandShoutBody{bandAccent(bandTheme), column};
}

View present(const QuadrantReading& reading, const BasicWeatherEntry& entry) {
  // The band layout needs the theme name itself to pick its accent colour; the quadrant layout
  // uses only the reading's gradient.
  return isBandTheme(entry.bandTheme) ? bandStyle(reading, entry.bandTheme) : quadrantStyle(reading);
}

}  // namespace

std::string quadrantValueText(std::optional<double> percent) {
  char buffer[32];
  // A missing reading prints as 0, e.g. 57.6 gives "58" and no value gives "0".
  int written = std::snprintf(buffer, sizeof buffer, "%.0f", percent.value_or(0.0));
  // A reading too large to print whole is not a percentage; show the empty reading instead.
  if (written < 0 || written >= static_cast<int>(sizeof buffer)) return "0";
  return buffer;
}

View HumidiKittyWidgetView::body() const {
  // With no humidity the quip and artwork use 0.5 while the printed value reads "0"; e.g. 62
  // percent gives 0.62 and "62".
  double fraction = entry.humidity ? *entry.humidity / 100 : 0.5;
  QuadrantReading reading;
  reading.badge = "HUMID-I-KITTY";
  reading.bandLabel = "Humidity";
  reading.value = quadrantValueText(entry.humidity);
  reading.quip = humidityQuip(fraction);
  reading.artwork = [fraction](ColorScheme scheme) { return humidityArtwork(scheme, fraction); };
  reading.artworkSide = 32;
  reading.background = humidityBackgroundColors(entry.widgetTheme);
  return present(reading, entry);
}

View CloudyPawsWidgetView::body() const {
  // A missing cloud cover uses 0.75 for the quip and artwork, and a missing daylight flag counts
  // as day.
  double fraction = entry.cloudCover ? *entry.cloudCover / 100 : 0.75;
  bool day = entry.isDaylight.value_or(true);
  QuadrantReading reading;
  reading.badge = "CLOUDY PAWS";
  reading.bandLabel = "Cloud";
  reading.value = quadrantValueText(entry.cloudCover);
  reading.quip = cloudCoverQuip(fraction);
  // The day flag is captured with the fraction so the artwork can switch between day and night
  // drawings.
  reading.artwork = [fraction, day](ColorScheme scheme) { return cloudCoverArtwork(day, scheme, fraction); };
  reading.artworkSide = 34;
  reading.background = cloudBackgroundColors(entry.widgetTheme);
  return present(reading, entry);
}

}  // namespace purrcast
