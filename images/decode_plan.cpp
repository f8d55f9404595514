/*
 * Plans how each decoder turns a stored picture into the widget bitmap, with size checks and
 * interlaced pass choice alongside. planDecode works in upright axes and maps the result back to
 * stored ones. It first crops the centre to the aspect limits. It then picks a cover scale, caps
 * it at 1 and at the output pixel budget, and rounds the output size. Finally it keeps the size
 * within the shrink limit. interlacedStep pairs with interlacedHeldBytes to pick how many passes a
 * decoder reads.
 */
#include "images/decode_plan.h"

#include <algorithm>
#include <cmath>

namespace purrcast::images {

// Values outside 1 to 8 count as 1.
int normalisedOrientation(int exifOrientation) {
  return exifOrientation >= 1 && exifOrientation <= 8 ? exifOrientation : 1;
}

bool swapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

// Refuses non-positive sides or a side over the side limit, then an area over the pixel limit.
bool exceedsSourceLimits(std::int64_t width, std::int64_t height, const DecodeOptions& options) {
  if (width <= 0 || height <= 0) return true;
  if (width > options.maximumSourceSide || height > options.maximumSourceSide) return true;
  return width * height > options.maximumSourcePixels;
}

// Step 8 holds nothing, because its one pass is the last one read. Otherwise every 2·step-th row
// and every step-th column are held: at step 2, a 100 x 100 picture of 4-byte pixels holds 25 rows
// of 50 columns, 5,000 bytes.
std::uint64_t interlacedHeldBytes(int step, int width, int height, int bytesPerPixel) {
  if (step >= 8) return 0;
  const std::uint64_t rows = std::uint64_t(height + 2 * step - 1) / std::uint64_t(2 * step);
  const std::uint64_t columns = std::uint64_t(width + step - 1) / std::uint64_t(step);
  return rows * columns * std::uint64_t(bytesPerPixel);
}

int interlacedStep(int width, int height, int bytesPerPixel, double planScale, const DecodeOptions& options) {
  int step = 1;
  while (step < 8 && planScale * step * 2 <= 1 + 1e-9) step *= 2;
  while (step < 8 && interlacedHeldBytes(step, width, height, bytesPerPixel) > options.maximumDecoderBytes) step *= 2;
  // The first loop doubles the step while its scale still covers the plan: for planScale 0.25 it
  // goes 1, 2, 4 and stops because 0.25 * 8 = 2 > 1. The second loop doubles further while the
  // held bytes exceed the memory limit; step 8 holds none, so the step ends at 8 at most.
  return step;
}

DecodePlan planDecode(int width, int height, int orientation, const DecodeOptions& options) {
  DecodePlan plan;
  plan.orientation = normalisedOrientation(orientation);
  const bool swapped = swapsAxes(plan.orientation);
  // Cropping and covering are decided in the upright picture, then carried back to storage.
  double uprightWidth = swapped ? height : width;
  double uprightHeight = swapped ? width : height;
  double keptWidth = uprightWidth;
  double keptHeight = uprightHeight;
  const double aspect = uprightWidth / uprightHeight;
  // A picture that is too wide loses width: upright 4000 x 1000 with a maximum aspect of 2 keeps
  // 2000 x 1000.
  if (options.maximumAspect > 0 && aspect > options.maximumAspect) {
    keptWidth = std::max(1.0, std::round(uprightHeight * options.maximumAspect));
  } else if (options.minimumAspect > 0 && aspect < options.minimumAspect) {
    keptHeight = std::max(1.0, std::round(uprightWidth / options.minimumAspect));
  }
  plan.cropWidth = static_cast<int>(swapped ? keptHeight : keptWidth);
  plan.cropHeight = static_cast<int>(swapped ? keptWidth : keptHeight);
  // The crop is centred, and integer division puts an odd leftover pixel on the right or bottom.
  // Cropping 4000 to 2000 starts at 1000.
  plan.cropX = (width - plan.cropWidth) / 2;
  plan.cropY = (height - plan.cropHeight) / 2;

  // Takes the larger ratio, so the kept part covers both widget sides, and never goes above 1. For
  // example, 2000 x 1000 kept for a 400 x 300 widget gives max(0.2, 0.3) = 0.3.
  double scale = std::max(options.coverWidth / keptWidth, options.coverHeight / keptHeight);
  scale = std::min(scale, 1.0);
  const double pixels = keptWidth * keptHeight * scale * scale;
  // Over the budget, the scale is cut so the area lands on it: 2000 x 1000 with 100,000 pixels
  // gives sqrt(0.05), about 0.224.
  if (options.maximumOutputPixels > 0 && pixels > double(options.maximumOutputPixels)) {
    scale = std::sqrt(double(options.maximumOutputPixels) / (keptWidth * keptHeight));
  }
  plan.scale = scale;
  plan.outputWidth = std::clamp(static_cast<int>(std::lround(plan.cropWidth * scale)), 1, plan.cropWidth);
  plan.outputHeight = std::clamp(static_cast<int>(std::lround(plan.cropHeight * scale)), 1, plan.cropHeight);
  if (options.minimumAspect > 0 && options.minimumAspect == options.maximumAspect && scale < 1 &&
      options.coverWidth * options.coverHeight <= options.maximumOutputPixels) {
    // Cropped to one widget's shape: exactly its pixels, whatever the rounding above (a scaled
    // decoder's output differs from the stored size by a fraction).
    plan.outputWidth = std::min(plan.cropWidth, swapped ? options.coverHeight : options.coverWidth);
    plan.outputHeight = std::min(plan.cropHeight, swapped ? options.coverWidth : options.coverHeight);
  }
  if (options.maximumOutputPixels > 0 &&
      std::int64_t(plan.outputWidth) * plan.outputHeight > options.maximumOutputPixels) {
    // Rounding up must not break the budget.
    plan.outputWidth = std::max(1, static_cast<int>(std::floor(plan.cropWidth * scale)));
    plan.outputHeight = std::max(1, static_cast<int>(std::floor(plan.cropHeight * scale)));
  }
  // The shrinking writer's 32-bit sums hold at most 256 x 256 pixels an output pixel.
  plan.outputWidth = std::max(plan.outputWidth, (plan.cropWidth + kMaximumShrink - 1) / kMaximumShrink);
  plan.outputHeight = std::max(plan.outputHeight, (plan.cropHeight + kMaximumShrink - 1) / kMaximumShrink);
  return plan;
}

}  // namespace purrcast::images
