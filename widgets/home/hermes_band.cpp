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
                                   BandLabel{hermesPlaceLabel(entry), bandGrey, 10}},
                                  ui::HorizontalAlignment::leading, 6);
  const View heading = ui::HStack({bandArtwork(26), reading}, ui::VerticalAlignment::top, 8);
  // Poster-like: the reading at the top, the condition as the verdict at the foot.
  const View verdict = entry.conditionText.empty() ? View() : BandVerdict{entry.conditionText}.body();
  return BandShoutBody{bandAccent(entry.bandTheme),
                       ui::VStack({heading, ui::Spacer(), verdict}, ui::HorizontalAlignment::leading, 0)};
}

View hermesMediumBandView(const SimpleEntry& entry) {
  std::vector<View> cells;
  if (entry.humidity) cells.push_back(BandCell{"HUM", wholePercent(*entry.humidity), "%", 19});
  if (entry.aqi && *entry.aqi >= 1)
    cells.push_back(BandCell{"AQI", std::to_string(*entry.aqi), std::nullopt, 19});
  // The temperature and place join the cells: without them a dry day with clean air would leave
  // the poster holding nothing but the cat.
  const View reading = ui::VStack({BandLabel{hermesPlaceLabel(entry), bandGrey, 10},
                                   PixelReadout{temperatureText(entry), 39, bandBlack, 24}},
                                  ui::HorizontalAlignment::leading, 8);
  // The cells keep their whole width (a humidity of 9 must not become "…"); a long place name
  // gives way before them, the temperature beside it keeps the width the cells leave.
  const View content = ui::HStack(
      {bandArtwork(66), reading.layoutPriority(1), ui::Spacer(0),
       ui::VStack(cells, ui::HorizontalAlignment::leading, 10).fixedSize(true, false).layoutPriority(2)},
      ui::VerticalAlignment::center, 16);
  return BandShoutBody{bandAccent(entry.bandTheme), content};
}

}  // namespace purrcast
