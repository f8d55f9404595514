#include "images/shrinking_writer.h"

#include <utility>

namespace purrcast::images {

ShrinkingWriter::ShrinkingWriter(int sourceWidth, int sourceHeight, const DecodePlan& plan)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      cropX_(plan.cropX),
      cropY_(plan.cropY),
      cropWidth_(plan.cropWidth),
      cropHeight_(plan.cropHeight),
      outputWidth_(plan.outputWidth),
      outputHeight_(plan.outputHeight),
      orientation_(normalisedOrientation(plan.orientation)) {
  outputColumnOfSource_.assign(static_cast<std::size_t>(sourceWidth_), -1);
  for (int x = cropX_; x < cropX_ + cropWidth_ && x < sourceWidth_; ++x) {
    if (x < 0) continue;
    outputColumnOfSource_[std::size_t(x)] =
        static_cast<int>(std::int64_t(x - cropX_) * outputWidth_ / cropWidth_);
  }
  sums_.assign(std::size_t(outputWidth_) * 4, 0);
  counts_.assign(std::size_t(outputWidth_), 0);
  const bool swapped = swapsAxes(orientation_);
  bitmap_.width = swapped ? outputHeight_ : outputWidth_;
  bitmap_.height = swapped ? outputWidth_ : outputHeight_;
  bitmap_.pixels.assign(std::size_t(outputWidth_) * std::size_t(outputHeight_), 0);
}

void ShrinkingWriter::addRow(const std::uint8_t* row, RowLayout layout) {
  const int y = nextSourceRow_++;
  if (y < cropY_ || y >= cropY_ + cropHeight_) return;
  const int outputRow = static_cast<int>(std::int64_t(y - cropY_) * outputHeight_ / cropHeight_);
  if (outputRow != pendingOutputRow_) {
    flushOutputRow();
    pendingOutputRow_ = outputRow;
  }
  for (int x = 0; x < sourceWidth_; ++x) {
    const int column = outputColumnOfSource_[std::size_t(x)];
    if (column < 0) continue;
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 255;
    switch (layout) {
      case RowLayout::rgb: {
        const std::uint8_t* pixel = row + std::size_t(x) * 3;
        red = pixel[0], green = pixel[1], blue = pixel[2];
        break;
      }
      case RowLayout::rgba: {
        const std::uint8_t* pixel = row + std::size_t(x) * 4;
        red = pixel[0], green = pixel[1], blue = pixel[2], alpha = pixel[3];
        break;
      }
      case RowLayout::gray:
        red = green = blue = row[x];
        break;
      case RowLayout::grayAlpha: {
        const std::uint8_t* pixel = row + std::size_t(x) * 2;
        red = green = blue = pixel[0];
        alpha = pixel[1];
        break;
      }
      case RowLayout::cmykInverted: {
        // Adobe writes CMYK JPEGs inverted: each stored value is 255 minus the ink.
        const std::uint8_t* pixel = row + std::size_t(x) * 4;
        const std::uint32_t key = pixel[3];
        red = pixel[0] * key / 255, green = pixel[1] * key / 255, blue = pixel[2] * key / 255;
        break;
      }
    }
    std::uint64_t* sum = &sums_[std::size_t(column) * 4];
    sum[0] += blue * alpha;
    sum[1] += green * alpha;
    sum[2] += red * alpha;
    sum[3] += alpha;
    ++counts_[std::size_t(column)];
  }
}

void ShrinkingWriter::flushOutputRow() {
  if (pendingOutputRow_ < 0) return;
  for (int column = 0; column < outputWidth_; ++column) {
    const std::uint64_t count = counts_[std::size_t(column)];
    if (count == 0) continue;
    std::uint64_t* sum = &sums_[std::size_t(column) * 4];
    const std::uint64_t half = count / 2;
    const auto premultiplied = [&](std::uint64_t value) {
      return std::uint32_t((value + half * 255) / (count * 255));
    };
    const std::uint32_t alpha = std::uint32_t((sum[3] + half) / count);
    const std::uint32_t pixel = (alpha << 24) | (premultiplied(sum[2]) << 16) | (premultiplied(sum[1]) << 8) |
                                premultiplied(sum[0]);
    store(column, pendingOutputRow_, pixel);
    sum[0] = sum[1] = sum[2] = sum[3] = 0;
    counts_[std::size_t(column)] = 0;
  }
  pendingOutputRow_ = -1;
}

void ShrinkingWriter::store(int x, int y, std::uint32_t pixel) {
  const int lastX = outputWidth_ - 1;
  const int lastY = outputHeight_ - 1;
  int uprightX = x, uprightY = y;
  switch (orientation_) {
    case 2: uprightX = lastX - x; break;
    case 3: uprightX = lastX - x, uprightY = lastY - y; break;
    case 4: uprightY = lastY - y; break;
    case 5: uprightX = y, uprightY = x; break;
    case 6: uprightX = lastY - y, uprightY = x; break;
    case 7: uprightX = lastY - y, uprightY = lastX - x; break;
    case 8: uprightX = y, uprightY = lastX - x; break;
    default: break;
  }
  bitmap_.pixels[std::size_t(uprightY) * std::size_t(bitmap_.width) + std::size_t(uprightX)] = pixel;
}

ui::Bitmap ShrinkingWriter::finish() {
  flushOutputRow();
  return std::move(bitmap_);
}

}  // namespace purrcast::images
