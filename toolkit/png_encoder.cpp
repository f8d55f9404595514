// PNG writing: rows filtered and compressed by the encoder's own deflate (png_rows, png_deflate) in
// blocks of a few hundred kilobytes, each block an IDAT chunk written as soon as it is made, so a
// large image never holds a second copy of its pixels.
#include "toolkit/png_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/png_deflate.h"
#include "toolkit/render.h"

namespace purrcast::ui {
namespace {

// Receives the PNG's bytes in order.
using ByteSink = std::function<void(const std::uint8_t*, std::size_t)>;

// Grows without clearing: the encoder writes every byte it reads back, and pages of the
// compression bound it never reaches are never touched (so never resident).
class ScratchBuffer {
 public:
  void reserve(std::size_t size) {
    if (size > capacity_) {
      data_.reset(new std::uint8_t[size]);
      capacity_ = size;
    }
  }
  std::uint8_t* data() { return data_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
};

// PNG's integers are 32-bit big-endian.
void putBigEndian(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void writeChunk(const ByteSink& sink, const char type[4], const std::uint8_t* data, std::size_t size) {
  std::uint8_t prefix[8];
  putBigEndian(prefix, static_cast<std::uint32_t>(size));
  std::memcpy(prefix + 4, type, 4);
  std::uint32_t crc = libdeflate_crc32(0, prefix + 4, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);
  std::uint8_t suffix[4];
  putBigEndian(suffix, crc);
  sink(prefix, 8);
  if (size > 0) sink(data, size);
  sink(suffix, 4);
}

void writeSignatureAndHeader(const ByteSink& sink, int width, int height) {
  std::array<std::uint8_t, 13> header{};
  putBigEndian(header.data(), static_cast<std::uint32_t>(width));
  putBigEndian(header.data() + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bit depth
  header[9] = 6;  // RGBA
  sink(reinterpret_cast<const std::uint8_t*>("\x89PNG\r\n\x1a\n"), 8);
  writeChunk(sink, "IHDR", header.data(), header.size());
}

// Filtered bytes per deflate block: a small widget at 3x is one block, so its codes are fitted once.
constexpr std::size_t kBlockBytes = 1024 * 1024;
// Bytes kept before a block: the end of the previous one, which its runs may repeat.
constexpr std::size_t kHistory = 16;

bool encodePngTo(const Bitmap& bitmap, png::Kernels kernels, const ByteSink& sink) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
    return false;
  }
  // Per-thread buffers and tables kept for the next image: a widget-sized buffer freed and
  // allocated again costs its page faults every time.
  thread_local ScratchBuffer filtered;
  thread_local ScratchBuffer compressed;
  thread_local png::DeflateWriter deflate;
  deflate.begin(kernels);
  png::RowFilter rows(bitmap, kernels);
  const std::size_t rowBytes = rows.rowBytes();
  const int rowsPerBlock = static_cast<int>(std::max<std::size_t>(1, kBlockBytes / rowBytes));
  const std::size_t blockCapacity = static_cast<std::size_t>(rowsPerBlock) * rowBytes;
  filtered.reserve(kHistory + blockCapacity);
  compressed.reserve(png::DeflateWriter::bound(blockCapacity));
  std::uint8_t* block = filtered.data() + kHistory;
  std::memset(filtered.data(), 0, kHistory);
  writeSignatureAndHeader(sink, bitmap.width, bitmap.height);
  for (int top = 0; top < bitmap.height; top += rowsPerBlock) {
    const int count = std::min(rowsPerBlock, bitmap.height - top);
    for (int row = 0; row < count; ++row) rows.filter(top + row, block + static_cast<std::size_t>(row) * rowBytes);
    const std::size_t size = static_cast<std::size_t>(count) * rowBytes;
    const bool last = top + count >= bitmap.height;
    const std::size_t produced = deflate.addBlock(block, size, last, compressed.data());
    if (produced > 0) writeChunk(sink, "IDAT", compressed.data(), produced);
    std::memmove(block - kHistory, block + size - kHistory, kHistory);
  }
  writeChunk(sink, "IEND", nullptr, 0);
  return true;
}

}  // namespace

std::string png::encode(const Bitmap& bitmap, Kernels kernels) {
  std::string png;
  const bool encoded = encodePngTo(bitmap, kernels, [&png](const std::uint8_t* data, std::size_t size) {
    png.append(reinterpret_cast<const char*>(data), size);
  });
  return encoded ? png : std::string();
}

std::string encodePng(const Bitmap& bitmap) { return png::encode(bitmap, png::Kernels::best); }

bool writePng(const Bitmap& bitmap, std::ostream& out) {
  const bool encoded = encodePngTo(bitmap, png::Kernels::best, [&out](const std::uint8_t* data, std::size_t size) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  });
  return encoded && out.good();
}

}  // namespace purrcast::ui
