// City names, conditions and readouts reach the pixel lettering from the store and the weather
// service: arbitrary UTF-8 (invalid sequences included) must lay out and produce draw commands.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixel/pixel_lettering.h"
#include "toolkit/render.h"
#include "toolkit/view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the offered width, so fitting and stepping down are explored too.
  const double width = 8 + data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  using namespace purrcast;
  const ui::View body = ui::VStack({PixelText{text}, PixelNumber{text}, PixelReadout{text, 44, ui::Color::white(), 12},
                                    PixelClockReadout{text}});
  ui::RenderRequest request;
  request.size = ui::Size{width, 170};
  request.scale = 1;
  (void)ui::layoutWidget(body, request);
  return 0;
}
