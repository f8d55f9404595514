#include <gtest/gtest.h>

#include "pixel/pixel_lettering.h"
#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/testing/golden.h"

namespace purrcast {
namespace {

const std::filesystem::path kGoldens = PURRCAST_PIXEL_GOLDEN_DIR;

ui::RenderedImage renderOnWhite(const ui::View& view) {
  const ui::View padded = view.padding(6);
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::accessoryRectangular;  // no corner clip, no margins
  request.size = ui::sizeThatFits(padded, ui::ProposedSize::unspecified(), ui::testing::fakeEnvironment());
  request.scale = 2;
  request.defaultContainerBackground = ui::Paint{ui::Color::white()};
  request.services = ui::testing::fakeServices();
  return ui::renderToImage(padded, request);
}

// Numbers with the degree sign, the full stop and a blank letter cell; capitals from lower
// case with punctuation; readouts at three sizes; a clock with its small suffix.
TEST(PixelGoldens, LetteringSampler) {
  const ui::Color ink = ui::Color::rgb(0.1, 0.1, 0.2);
  const ui::View sampler = ui::VStack(
      {
          ui::HStack({PixelNumber{"21\u00B0", 4, 1}, PixelNumber{"3.5", 4, 1}, PixelNumber{"1A1", 4, 1},
                      PixelNumber{"-4\u00B0/12:30", 2, 1}},
                     ui::VerticalAlignment::top, 12)
              .foregroundColor(ink),
          PixelText{"rain & sun: 72\u00B0!", 2, 1}.body().foregroundColor(ui::Color::rgb(0.8, 0.1, 0.4)),
          ui::HStack({PixelReadout{"72\u00B0", 44, ink, std::nullopt}, PixelReadout{"72\u00B0", 24, ink, std::nullopt},
                      PixelReadout{"--", 14, ink, std::nullopt}},
                     ui::VerticalAlignment::bottom, 12),
          PixelClockReadout{"6:42 AM", 24, ui::Color::rgb(0.0, 0.45, 0.9), std::nullopt},
      },
      ui::HorizontalAlignment::leading, 10);
  ui::testing::expectMatchesGolden(renderOnWhite(sampler), kGoldens / "pixel-lettering-sampler.png");
}

}  // namespace
}  // namespace purrcast
