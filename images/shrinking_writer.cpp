/*
 * Shrinks a decoded picture to a cropped, reduced, upright bitmap by box averaging as rows or
 * tiles arrive, without holding the whole source. The constructor maps each source column to an
 * output column once. addRow and addTile add each source row's pixels into the alpha-weighted sums
 * of the output row it falls in, and those sums stay in pending_ until no later source row can
 * reach them. flushRowsBefore then divides them into premultiplied pixels with alpha in the top
 * byte, and store puts each in its upright place for the orientation. finish flushes the rest and
 * hands the bitmap over, so it comes last.
 */
#include "images/shrinking_writer.h"

#include <algorithm>
#include <utility>

namespace purrcast::images {
namespace {

// One source pixel widened to 32 bits; premultiplied marks colour that already carries its alpha,
// so accumulate weighs it by 255 rather than by alpha.
struct Pixel {
  std::uint32_t red, green, blue, alpha;
  bool premultiplied;
};

template <RowLayout layout>
inline Pixel readPixel(const std::uint8_t* pixel) {
  if constexpr (layout == RowLayout::rgb) return {pixel[0], pixel[1], pixel[2], 255, false};
  if constexpr (layout == RowLayout::rgba) return {pixel[0], pixel[1], pixel[2], pixel[3], false};
  if constexpr (layout == RowLayout::rgbaPremultiplied) return {pixel[0], pixel[1], pixel[2], pixel[3], true};
  if constexpr (layout == RowLayout::gray) return {pixel[0], pixel[0], pixel[0], 255, false};
  if constexpr (layout == RowLayout::grayAlpha) return {pixel[0], pixel[0], pixel[0], pixel[1], false};
  // Adobe writes CMYK JPEGs inverted: each stored value is 255 minus the ink.
  const std::uint32_t key = pixel[3];
  // Multiplying by the key gives the light the inks leave: stored 255, 255, 255, 128 (no colour
  // ink, half black) gives grey 128.
  return {pixel[0] * key / 255, pixel[1] * key / 255, pixel[2] * key / 255, 255, false};
}

// Adds `width` pixels to the sums of one output row.
template <RowLayout layout>
void accumulate(const std::uint8_t* pixels, int width, const int* columns, std::uint32_t* sums,
                std::uint32_t* counts) {
  // Bytes per source pixel, as in bytesPerPixel; CMYK and both RGBA layouts take four.
  constexpr std::size_t step = layout == RowLayout::rgb ? 3
                               : layout == RowLayout::gray ? 1
                               : layout == RowLayout::grayAlpha ? 2
                                                                : 4;
  for (int x = 0; x < width; ++x) {
    const int column = columns[x];
    // Source columns outside the crop map to -1 and add nothing.
    if (column < 0) continue;
    const Pixel pixel = readPixel<layout>(pixels + std::size_t(x) * step);
    // Colour sums hold colour x alpha (at most 255 x 255 per pixel).
    const std::uint32_t weight = pixel.premultiplied ? 255 : pixel.alpha;
    // Sums are kept in blue, green, red, alpha order, the order flushRow packs them into a pixel
    // from the low byte up.
    std::uint32_t* sum = sums + std::size_t(column) * 4;
    sum[0] += pixel.blue * weight;
    sum[1] += pixel.green * weight;
    sum[2] += pixel.red * weight;
    sum[3] += pixel.alpha;
    ++counts[column];
  }
}

// floor(n / d) for n below 2^40: a double reciprocal is within 2^-12 of the quotient, so the
// truncated estimate is the quotient or one below or above it, which one multiplication settles.
class ExactDivisor {
 public:
  explicit ExactDivisor(std::uint64_t divisor) : divisor_(divisor), inverse_(1.0 / static_cast<double>(divisor)) {}
  std::uint64_t divisor() const { return divisor_; }
  std::uint32_t quotient(std::uint64_t dividend) const {
    auto estimate = static_cast<std::uint64_t>(static_cast<double>(dividend) * inverse_);
    // A high estimate is lowered and a low one raised by one: for divisor 1020 and dividend 102510
    // the estimate 100 stays, as 100 x 1020 = 102000 fits and 101 x 1020 = 103020 does not.
    if (estimate * divisor_ > dividend) {
      --estimate;
    } else if ((estimate + 1) * divisor_ <= dividend) {
      ++estimate;
    }
    return static_cast<std::uint32_t>(estimate);
  }

 private:
  std::uint64_t divisor_;
  double inverse_;
};

}  // namespace

std::size_t bytesPerPixel(RowLayout layout) {
  switch (layout) {
    case RowLayout::rgb: return 3;
    case RowLayout::gray: return 1;
    case RowLayout::grayAlpha: return 2;
    case RowLayout::rgba:
    case RowLayout::rgbaPremultiplied:
    case RowLayout::cmykInverted: return 4;
  }
  // Reached only for a value outside the enumeration.
  return 4;
}

ShrinkingWriter::ShrinkingWriter(int sourceWidth, int sourceHeight, const DecodePlan& plan, RowOrder order)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      cropX_(plan.cropX),
      cropY_(plan.cropY),
      cropWidth_(plan.cropWidth),
      cropHeight_(plan.cropHeight),
      outputWidth_(plan.outputWidth),
      outputHeight_(plan.outputHeight),
      orientation_(normalisedOrientation(plan.orientation)),
      order_(order) {
  // Each source column gets its output column, -1 outside the crop; a crop 10 wide shrunk to 3
  // sends columns 0 to 3 to 0, 4 to 6 to 1 and 7 to 9 to 2, so output cells hold 4, 3 and 3
  // pixels.
  outputColumnOfSource_.assign(static_cast<std::size_t>(std::max(sourceWidth_, 0)), -1);
  for (int x = std::max(cropX_, 0); x < cropX_ + cropWidth_ && x < sourceWidth_; ++x) {
    outputColumnOfSource_[std::size_t(x)] = static_cast<int>(std::int64_t(x - cropX_) * outputWidth_ / cropWidth_);
  }
  // Orientations that swap axes swap the bitmap's sides; the pixel count, and so the buffer, is
  // the same either way.
  const bool swapped = swapsAxes(orientation_);
  bitmap_.width = swapped ? outputHeight_ : outputWidth_;
  bitmap_.height = swapped ? outputWidth_ : outputHeight_;
  bitmap_.pixels.assign(std::size_t(outputWidth_) * std::size_t(outputHeight_), 0);
}

int ShrinkingWriter::outputRowOf(int sourceRow) const {
  // Rounds down like the columns: crop rows 0 to 3 of 10 shrunk to 3 fall in output row 0, 4 to 6
  // in row 1, 7 to 9 in row 2.
  return static_cast<int>(std::int64_t(sourceRow - cropY_) * outputHeight_ / cropHeight_);
}

void ShrinkingWriter::flushRowsBefore(int sourceRow) {
  if (pending_.empty()) return;
  // A source row past the crop's end finishes every output row; one before the crop finishes none
  // top down.
  const int clamped = std::clamp(sourceRow, cropY_, cropY_ + cropHeight_);
  const int boundary = clamped == cropY_ + cropHeight_ ? outputHeight_ : outputRowOf(clamped);
  // Top down, output rows below the boundary can take no more pixels: in the example, source row 4
  // gives boundary 1 and flushes row 0. Bottom up, rows above it are done: source row 6 flushes
  // row 2, and a row above the crop flushes all.
  if (order_ == RowOrder::topDown) {
    while (!pending_.empty() && pending_.begin()->first < boundary) {
      flushRow(pending_.begin()->first, pending_.begin()->second);
      // Flushed buffers go to spare_ for pendingRow to reuse.
      spare_.push_back(std::move(pending_.begin()->second));
      pending_.erase(pending_.begin());
    }
  } else {
    const int lowest = sourceRow < cropY_ ? -1 : boundary;
    while (!pending_.empty() && std::prev(pending_.end())->first > lowest) {
      auto last = std::prev(pending_.end());
      flushRow(last->first, last->second);
      spare_.push_back(std::move(last->second));
      pending_.erase(last);
    }
  }
}

// Finds the output row's sums or starts them at zero, on a spare buffer when there is one;
// pending_ is ordered, so flushRowsBefore takes finished rows from its ends.
ShrinkingWriter::OutputRow& ShrinkingWriter::pendingRow(int outputRow) {
  auto found = pending_.find(outputRow);
  if (found != pending_.end()) return found->second;
  OutputRow row;
  if (!spare_.empty()) {
    row = std::move(spare_.back());
    spare_.pop_back();
  }
  row.sums.assign(std::size_t(outputWidth_) * 4, 0);
  row.counts.assign(std::size_t(outputWidth_), 0);
  return pending_.emplace(outputRow, std::move(row)).first->second;
}

void ShrinkingWriter::addSpan(int y, int x, int width, const std::uint8_t* pixels, RowLayout layout) {
  // Rows outside the crop and spans reaching past the source width are dropped whole.
  if (y < cropY_ || y >= cropY_ + cropHeight_) return;
  if (x < 0 || width <= 0 || x + width > sourceWidth_) return;
  OutputRow& row = pendingRow(outputRowOf(y));
  const int* columns = outputColumnOfSource_.data() + x;
  std::uint32_t* sums = row.sums.data();
  std::uint32_t* counts = row.counts.data();
  switch (layout) {
    case RowLayout::rgb: accumulate<RowLayout::rgb>(pixels, width, columns, sums, counts); break;
    case RowLayout::rgba: accumulate<RowLayout::rgba>(pixels, width, columns, sums, counts); break;
    case RowLayout::rgbaPremultiplied:
      accumulate<RowLayout::rgbaPremultiplied>(pixels, width, columns, sums, counts);
      break;
    case RowLayout::gray: accumulate<RowLayout::gray>(pixels, width, columns, sums, counts); break;
    case RowLayout::grayAlpha: accumulate<RowLayout::grayAlpha>(pixels, width, columns, sums, counts); break;
    case RowLayout::cmykInverted: accumulate<RowLayout::cmykInverted>(pixels, width, columns, sums, counts); break;
  }
}

void ShrinkingWriter::addRow(const std::uint8_t* row, RowLayout layout) {
  // Rows after the last source row are ignored; bottom-up order counts them from the bottom row
  // up.
  if (nextSourceRow_ >= sourceHeight_) return;
  const int index = nextSourceRow_++;
  const int y = order_ == RowOrder::topDown ? index : sourceHeight_ - 1 - index;
  flushRowsBefore(y);
  addSpan(y, 0, sourceWidth_, row, layout);
}

void ShrinkingWriter::addTile(int x, int y, int width, int height, const std::uint8_t* pixels, std::size_t stride,
                              RowLayout layout) {
  // Tiles go only top down and are clipped at the source's right and bottom edges. They are
  // expected in non-decreasing y: rows above y are flushed first, and a later tile above them
  // would start those output rows afresh.
  if (order_ != RowOrder::topDown || x < 0 || y < 0 || width <= 0 || height <= 0) return;
  width = std::min(width, sourceWidth_ - x);
  height = std::min(height, sourceHeight_ - y);
  if (width <= 0 || height <= 0) return;
  flushRowsBefore(y);
  for (int row = 0; row < height; ++row) addSpan(y + row, x, width, pixels + std::size_t(row) * stride, layout);
  // Keeps addRow's count past the tiles, so rows sent afterwards continue below them.
  nextSourceRow_ = std::max(nextSourceRow_, y + height);
}

void ShrinkingWriter::flushRow(int outputRow, OutputRow& row) {
  // Neighbouring columns mostly hold the same number of pixels: the divisions by it become
  // multiplications by its reciprocal, made exact by one correction.
  std::uint32_t lastCount = 0;
  // Placeholders: lastCount starts at 0, so the first column with pixels replaces both.
  ExactDivisor byCount(1), byCountTimes255(255);
  for (int column = 0; column < outputWidth_; ++column) {
    const std::uint32_t count = row.counts[std::size_t(column)];
    // A cell no pixel reached stays 0, transparent black.
    if (count == 0) continue;
    if (count != lastCount) {
      lastCount = count;
      byCount = ExactDivisor(count);
      byCountTimes255 = ExactDivisor(std::uint64_t(count) * 255);
    }
    const std::uint32_t* sum = &row.sums[std::size_t(column) * 4];
    // Adding half the divisor rounds to nearest: two opaque red 200 pixels and two transparent
    // ones give red sum 102000 over count 4, so (102000 + 510) / 1020 = 100 premultiplied, and
    // alpha (510 + 2) / 4 = 128.
    const std::uint64_t half = byCountTimes255.divisor() / 2;
    const auto premultiplied = [&](std::uint32_t value) { return byCountTimes255.quotient(value + half); };
    const std::uint32_t alpha = byCount.quotient(sum[3] + count / 2);
    store(column, outputRow,
          (alpha << 24) | (premultiplied(sum[2]) << 16) | (premultiplied(sum[1]) << 8) | premultiplied(sum[0]));
  }
}

void ShrinkingWriter::store(int x, int y, std::uint32_t pixel) {
  const int lastX = outputWidth_ - 1;
  const int lastY = outputHeight_ - 1;
  int uprightX = x, uprightY = y;
  // Maps the position in stored orientation to the upright one by EXIF orientation: 2 mirrors, 3
  // turns half round, 4 flips, and 5 to 8 swap axes, so 6 sends output column x to upright row x.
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
  // bitmap_.width is the upright width, swapped for orientations 5 to 8.
  bitmap_.pixels[std::size_t(uprightY) * std::size_t(bitmap_.width) + std::size_t(uprightX)] = pixel;
}

ui::Bitmap ShrinkingWriter::finish() {
  // Rows still pending go out in ascending order before the bitmap is moved out.
  for (auto& [outputRow, sums] : pending_) flushRow(outputRow, sums);
  pending_.clear();
  spare_.clear();
  return std::move(bitmap_);
}

}  // namespace purrcast::images
