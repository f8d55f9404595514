#pragma once
// PNG encoding with a choice of kernels, for tests and benchmarks; render.h has the everyday form.
#include <string>

#include "toolkit/bitmap.h"
#include "toolkit/png_rows.h"

namespace purrcast::ui::png {

std::string encode(const Bitmap& bitmap, Kernels kernels);

}  // namespace purrcast::ui::png
