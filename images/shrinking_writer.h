#pragma once
// Streams a picture, row by row or tile by tile, into a smaller upright premultiplied bitmap: each
// output pixel is the average of the stored pixels that fall into it (premultiplied, so clear
// pixels do not darken their neighbours). Holds sums only for the output rows the current rows or
// band of tiles touch, never the full-size picture. Internal to the images library.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "images/decode_plan.h"
#include "toolkit/bitmap.h"

namespace purrcast::images {

// 8 bits per channel. Straight alpha, except rgbaPremultiplied.
enum class RowLayout { rgb, rgba, rgbaPremultiplied, gray, grayAlpha, cmykInverted };
std::size_t bytesPerPixel(RowLayout layout);

// The order rows arrive in: BMP stores its rows bottom first.
enum class RowOrder { topDown, bottomUp };

class ShrinkingWriter {
 public:
  // sourceWidth x sourceHeight is the size of the rows that will be given (already scaled down
  // when the decoder did so); the plan must have been made for that size.
  ShrinkingWriter(int sourceWidth, int sourceHeight, const DecodePlan& plan, RowOrder order = RowOrder::topDown);

  // The next stored row in the writer's order.
  void addRow(const std::uint8_t* row, RowLayout layout);
  // A rectangle of a picture stored in tiles (top-down order only). Tiles come in bands: every
  // tile of a band of rows before any tile of the band below it, in any order within the band.
  void addTile(int x, int y, int width, int height, const std::uint8_t* pixels, std::size_t stride,
               RowLayout layout);
  int rowsGiven() const { return nextSourceRow_; }
  // The upright bitmap; pixels never given stay clear.
  ui::Bitmap finish();

 private:
  // Sums of one output row: premultiplied b, g, r, a per column, and how many pixels each holds.
  // 32 bits suffice: a plan never shrinks an axis more than 256 times (see planDecode).
  struct OutputRow {
    std::vector<std::uint32_t> sums;
    std::vector<std::uint32_t> counts;
  };

  int outputRowOf(int sourceRow) const;
  // Writes out the rows no later source row can reach: those above (or, bottom-up, below) it.
  void flushRowsBefore(int sourceRow);
  OutputRow& pendingRow(int outputRow);
  void addSpan(int y, int x, int width, const std::uint8_t* pixels, RowLayout layout);
  void flushRow(int outputRow, OutputRow& sums);
  void store(int x, int y, std::uint32_t pixel);

  int sourceWidth_, sourceHeight_;
  int cropX_, cropY_, cropWidth_, cropHeight_;
  int outputWidth_, outputHeight_;
  int orientation_;
  RowOrder order_;
  int nextSourceRow_ = 0;
  std::vector<int> outputColumnOfSource_;  // -1 outside the crop
  std::map<int, OutputRow> pending_;
  std::vector<OutputRow> spare_;  // flushed rows, reused
  ui::Bitmap bitmap_;
};

}  // namespace purrcast::images
