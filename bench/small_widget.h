#pragma once
// The benchmarks' small widget: a typical weather widget (gradient, symbol, texts with a shadow),
// 158 x 158 points at 3x.
#include "toolkit/render.h"
#include "toolkit/view.h"

namespace purrcast::ui {

View weatherWidget();
RenderRequest smallWidgetRequest();

}  // namespace purrcast::ui
