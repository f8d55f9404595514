#pragma once
// How a stored picture becomes the widget-sized upright bitmap: which centre part of it is kept,
// how far it is shrunk, and where each shrunk pixel lands once the EXIF orientation is applied.
// Pure arithmetic, shared by every decoder (internal to the images library).
#include <cstdint>

#include "images/image_decoding.h"

namespace purrcast::images {

// EXIF orientation 1 to 8 (1: as stored). Anything else counts as 1.
int normalisedOrientation(int exifOrientation);
bool swapsAxes(int orientation);  // 5 to 8: the picture is turned a quarter

struct DecodePlan {
  // The kept region of the stored picture (stored coordinates).
  int cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
  // The shrunk region in stored orientation; the bitmap is this size, turned by the orientation.
  int outputWidth = 0, outputHeight = 0;
  int orientation = 1;
  // outputWidth / cropWidth (<= 1): the shrink a scaled decoder may apply up front.
  double scale = 1;
};

// The plan for a stored picture of width x height with the orientation.
DecodePlan planDecode(int width, int height, int orientation, const DecodeOptions& options);

// Refusal of absurd headers: tooLarge detail, or empty when the size is acceptable.
bool exceedsSourceLimits(std::int64_t width, std::int64_t height, const DecodeOptions& options);

}  // namespace purrcast::images
