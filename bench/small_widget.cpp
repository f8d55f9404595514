/*
 * Builds the fixed weather widget view the benchmarks draw and the render request they draw it
 * with. The request pins the family, the scale and the moment, so every run renders the same
 * pixels.
 */
#include "bench/small_widget.h"

namespace purrcast::ui {

View weatherWidget() {
  const View temperature = Text("21°").font(44, FontWeight::bold).foregroundColor(Color::white())
                               .shadow(Color::black(0.3), 2, 0, 1);
  const View place = HStack({SystemImage("location.fill").font(9), Text("Dublin").font(13, FontWeight::semibold)}, 
                            VerticalAlignment::center, 4)
                         .foregroundColor(Color::white(0.9));
  const View quip = Text("Sunbeams detected! CatNap time!")
                        .font(11)
                        .foregroundColor(Color::white(0.8))
                        .lineLimit(2)
                        .minimumScaleFactor(0.7)
                        .multilineTextAlignment(TextAlignment::center);
  return VStack({HStack({place, Spacer(), SystemImage("cloud.sun.fill").font(22)}), Spacer(), temperature, quip},
                HorizontalAlignment::center, 4)
      .containerBackground(LinearGradient{{{Color::rgb(0.35, 0.6, 0.95), Color::rgb(0.1, 0.2, 0.5)}}});
}

RenderRequest smallWidgetRequest() {
  RenderRequest request;
  request.family = WidgetFamily::systemSmall;
  // Scale 3 turns the small family's points into three pixels each, which gives 474 x 474 bitmaps.
  request.scale = 3;
  // A fixed moment keeps time-dependent content identical between runs.
  request.now = 1709651100;
  return request;
}

}  // namespace purrcast::ui
