#pragma once
// A built-in demonstration view exercising stacks, frames, images, gradients, materials, shadows
// and text; its own crisp test bitmap is built in code.
#include "toolkit/bitmap.h"
#include "toolkit/view.h"

namespace purrcast::ui {

View demoView();
SharedBitmap demoCheckerCat();  // 12 x 12 pixel art

}  // namespace purrcast::ui
