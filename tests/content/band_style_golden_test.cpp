#include "content/band_style.h"

#include <gtest/gtest.h>

#include "pixel/pixel_lettering.h"
#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/testing/golden.h"

namespace purrcast {
namespace {

const std::filesystem::path kGoldens = PURRCAST_CONTENT_GOLDEN_DIR;

ui::RenderedImage renderMedium(const ui::View& view) {
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::systemMedium;
  request.contentMarginsDisabled = true;  // the band layouts pad themselves
  request.scale = 2;
  request.services = ui::testing::fakeServices();  // block text: no font differences between machines
  return ui::renderToImage(view, request);
}

// A shout widget in the acid accent: a pixel word and two cells above the black foot row.
TEST(BandGoldens, ShoutWidgetWithFoot) {
  const ui::View content = ui::VStack(
      {
          BandLabel{"right now", bandGrey, 8},
          BandWord{"muggy!", 5, bandBlack},
          ui::HStack({BandCell{"humidity", "81", "%", 26}, BandCell{"temp", "24\u00B0", std::nullopt, 26}},
                     ui::VerticalAlignment::bottom, 18),
      },
      ui::HorizontalAlignment::leading, 6);
  const ui::View foot = ui::Text("MEOW").font(9, ui::FontWeight::semibold, ui::FontDesign::monospaced)
                            .foregroundColor(bandAccent(band_theme::bandAcid));
  const BandShoutWidget widget{bandAccent(band_theme::bandAcid), content.padding(ui::Edges::top, 12),
                               {foot, PixelNumber{"12:30", 2, 1}.body().foregroundColor(ui::Color::white())}};
  ui::testing::expectMatchesGolden(renderMedium(widget), kGoldens / "band-shout-widget.png");
}

// A shout body in the hot accent: label, readout with unit, flexible space, verdict.
TEST(BandGoldens, ShoutBodyWithVerdict) {
  const ui::View content = ui::VStack(
      {
          BandLabel{"cloud cover", bandBlack, 9},
          ui::HStack({PixelReadout{"64", 40, bandBlack, 20},
                      ui::Text("%").font(12, ui::FontWeight::semibold, ui::FontDesign::monospaced)
                          .foregroundColor(bandGrey)},
                     ui::VerticalAlignment::bottom, 3),
          ui::Spacer(),
          BandVerdict{"Lots of fluffy clouds. Curled into a cinnamon roll."},
      },
      ui::HorizontalAlignment::leading, 4);
  ui::testing::expectMatchesGolden(renderMedium(BandShoutBody{bandAccent(band_theme::bandHot), content}),
                                   kGoldens / "band-shout-body.png");
}

}  // namespace
}  // namespace purrcast
