#pragma once
// PNG rows from a premultiplied bitmap: straight-alpha RGBA, each row filtered by whichever of
// PNG's four predictors (Sub, Up, Average, Paeth) leaves the smallest residues. The per-pixel
// work runs on AVX2 where the processor has it; the portable kernels give the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/bitmap.h"

namespace purrcast::ui::png {

// Which kernels run the per-pixel loops of the encoder: the processor's best, or the portable ones
// (tests compare the two).
enum class Kernels { best, portable };

class RowFilter {
 public:
  RowFilter(const Bitmap& bitmap, Kernels kernels);

  // 1 + 4 * width: the filter type, then the row's residues.
  std::size_t rowBytes() const { return rowBytes_; }

  // Writes row y as rowBytes() bytes. Rows must come in order, from 0.
  void filter(int y, std::uint8_t* out);

 private:
  const Bitmap& bitmap_;
  bool vector_;
  std::size_t rowBytes_;
  // Two straight-alpha rows with a zeroed pixel in front, so every predictor reads "left of the
  // first pixel" as 0, as PNG defines it; the row above the first is all zeros.
  std::vector<std::uint8_t> rows_;
  std::uint8_t* current_;
  std::uint8_t* above_;
};

// Byte i of the bitmap is set when data[i] == data[i - 4]: where a run of repeated pixels goes
// on. `data` must be readable from data - 4; words past `size` are zero.
void markRepeats(const std::uint8_t* data, std::size_t size, std::uint64_t* bits, Kernels kernels);

bool processorHasVectorKernels();

}  // namespace purrcast::ui::png
