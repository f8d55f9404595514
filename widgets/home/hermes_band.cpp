// Hermes as a band poster: the flat accent of the band theme, black pixel lettering.
#include <cstdio>

#include "content/band_style.h"
#include "pixel/pixel_lettering.h"
#include "widgets/home/cinematic.h"
#include "widgets/home/hermes_widget.h"

namespace purrcast {
namespace {

using ui::View;

View bandArtwork(double side) { return pixelPicture(kHermesArtwork).frame(side, side); }

std::string wholePercent(double humidity) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", humidity);
  return text;
}

}  // namespace

View hermesSmallBandView(const SimpleEntry& entry) {
  const View reading = ui::VStack({PixelReadout{temperatureText(entry), 39, bandBlack, 24},
                                   BandLabel{hermesPlaceLabel(entry), bandGrey, 9}},
                                  ui::HorizontalAlignment::leading, 6);
  const View content = ui::HStack({bandArtwork(26), reading}, ui::VerticalAlignment::top, 8);
  return BandShoutBody{bandAccent(entry.bandTheme), content};
}

View hermesMediumBandView(const SimpleEntry& entry) {
  std::vector<View> cells;
  if (entry.humidity) cells.push_back(BandCell{"HUM", wholePercent(*entry.humidity), "%", 19});
  if (entry.aqi && *entry.aqi >= 1) cells.push_back(BandCell{"AQI", std::to_string(*entry.aqi), std::nullopt, 19});
  const View content = ui::HStack({bandArtwork(66), ui::HStack(cells, ui::VerticalAlignment::top, 14)},
                                  ui::VerticalAlignment::center, 14);
  return BandShoutBody{bandAccent(entry.bandTheme), content};
}

}  // namespace purrcast
