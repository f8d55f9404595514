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

// No axis is shrunk more than this many times, whatever the options ask.
inline constexpr int kMaximumShrink = 256;

// The plan for a stored picture of width x height with the orientation.
DecodePlan planDecode(int width, int height, int orientation, const DecodeOptions& options);

// Interlaced pictures (Adam7 PNG, GIF) come in passes: the first holds every 8th row, the first
// two or three every 4th, then every 2nd, then all. Reading only the early passes gives the
// picture at 1/step scale (step 8, 4, 2 or 1); the passes before the last one read must be held.
// The step: the coarsest that still covers the planned scale, coarser while its held rows (of
// `bytesPerPixel` a pixel, every step-th column kept) would not fit the decoder's memory.
int interlacedStep(int width, int height, int bytesPerPixel, double planScale, const DecodeOptions& options);
std::uint64_t interlacedHeldBytes(int step, int width, int height, int bytesPerPixel);

// Whether a header's size is refused before decoding: empty, or past the options' bomb limits.
bool exceedsSourceLimits(std::int64_t width, std::int64_t height, const DecodeOptions& options);

}  // namespace purrcast::images
