#pragma once
// Streams a picture's rows, top to bottom, into a smaller upright premultiplied bitmap: each
// output pixel is the average of the stored pixels that fall into it (premultiplied, so clear
// pixels do not darken their neighbours). Holds one row of sums, never the full-size picture.
// Internal to the images library.
#include <cstdint>
#include <vector>

#include "images/decode_plan.h"
#include "toolkit/bitmap.h"

namespace purrcast::images {

enum class RowLayout { rgb, rgba, gray, grayAlpha, cmykInverted };

class ShrinkingWriter {
 public:
  // sourceWidth x sourceHeight is the size of the rows that will be given (already scaled down
  // when the decoder did so); the plan must have been made for that size.
  ShrinkingWriter(int sourceWidth, int sourceHeight, const DecodePlan& plan);

  // The next stored row (straight alpha for the alpha layouts), 8 bits per channel.
  void addRow(const std::uint8_t* row, RowLayout layout);
  bool complete() const { return nextSourceRow_ >= sourceHeight_; }
  // The upright bitmap; rows never given stay clear.
  ui::Bitmap finish();

 private:
  void flushOutputRow();
  void store(int x, int y, std::uint32_t pixel);

  int sourceWidth_, sourceHeight_;
  int cropX_, cropY_, cropWidth_, cropHeight_;
  int outputWidth_, outputHeight_;
  int orientation_;
  int nextSourceRow_ = 0;
  int pendingOutputRow_ = -1;
  std::vector<int> outputColumnOfSource_;  // -1 outside the crop
  std::vector<std::uint64_t> sums_;        // premultiplied b, g, r, a per output column
  std::vector<std::uint32_t> counts_;
  ui::Bitmap bitmap_;
};

}  // namespace purrcast::images
