// PNG writing: straight-alpha RGBA rows with the Up filter, compressed by libdeflate in one piece
// for widget-sized images and streamed through zlib for larger ones.
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/render.h"

namespace purrcast::ui {
namespace {

// Premultiplied to straight alpha, rounding to nearest.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  if (alpha == 255) return static_cast<std::uint8_t>(channel);
  const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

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

// Straight-alpha RGBA rows, filtered: Up (each byte minus the byte above) compresses widget art
// best for its cost, backgrounds being gradients and flat fills; the first row, with nothing
// above, uses Sub.
class RowFilter {
 public:
  explicit RowFilter(const Bitmap& bitmap)
      : bitmap_(bitmap), current_(static_cast<std::size_t>(bitmap.width) * 4), above_(current_.size()) {}

  std::size_t rowBytes() const { return current_.size() + 1; }

  // Writes row y (rows must come in order) as rowBytes() bytes: the filter type, then the row.
  void filter(int y, std::uint8_t* out) {
    const std::uint32_t* in = bitmap_.pixels.data() + static_cast<std::size_t>(y) * bitmap_.width;
    for (int x = 0; x < bitmap_.width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      std::uint8_t* pixel = current_.data() + 4 * static_cast<std::size_t>(x);
      if (a == 255) {  // most pixels are opaque: no division
        pixel[0] = static_cast<std::uint8_t>(p >> 16);
        pixel[1] = static_cast<std::uint8_t>(p >> 8);
        pixel[2] = static_cast<std::uint8_t>(p);
      } else {
        pixel[0] = unpremultiply((p >> 16) & 0xFF, a);
        pixel[1] = unpremultiply((p >> 8) & 0xFF, a);
        pixel[2] = unpremultiply(p & 0xFF, a);
      }
      pixel[3] = static_cast<std::uint8_t>(a);
    }
    if (y == 0) {
      out[0] = 1;
      for (std::size_t i = 0; i < current_.size(); ++i) {
        out[1 + i] = static_cast<std::uint8_t>(current_[i] - (i >= 4 ? current_[i - 4] : 0));
      }
    } else {
      out[0] = 2;
      for (std::size_t i = 0; i < current_.size(); ++i) out[1 + i] = static_cast<std::uint8_t>(current_[i] - above_[i]);
    }
    current_.swap(above_);
  }

 private:
  const Bitmap& bitmap_;
  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> above_;
};

void writeSignatureAndHeader(const ByteSink& sink, int width, int height) {
  std::array<std::uint8_t, 13> header{};
  putBigEndian(header.data(), static_cast<std::uint32_t>(width));
  putBigEndian(header.data() + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bit depth
  header[9] = 6;  // RGBA
  sink(reinterpret_cast<const std::uint8_t*>("\x89PNG\r\n\x1a\n"), 8);
  writeChunk(sink, "IHDR", header.data(), header.size());
}

// The whole image filtered into one buffer and compressed by libdeflate at once: the fastest way
// for widget-sized images.
bool encodeWhole(const Bitmap& bitmap, const ByteSink& sink) {
  // Filtered rows and compressed bytes go to per-thread buffers kept for the next image: a
  // widget-sized buffer freed and allocated again costs its page faults every time.
  thread_local ScratchBuffer raw;
  thread_local ScratchBuffer compressed;
  RowFilter rows(bitmap);
  const std::size_t rawSize = rows.rowBytes() * static_cast<std::size_t>(bitmap.height);
  raw.reserve(rawSize);
  for (int y = 0; y < bitmap.height; ++y) rows.filter(y, raw.data() + static_cast<std::size_t>(y) * rows.rowBytes());

  // The compressor's tables are large; one per thread is kept for the next image.
  thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
  if (!compressor) return false;
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
  compressed.reserve(bound);
  const std::size_t compressedSize = libdeflate_zlib_compress(compressor.get(), raw.data(), rawSize, compressed.data(), bound);
  if (compressedSize == 0) return false;
  writeSignatureAndHeader(sink, bitmap.width, bitmap.height);
  writeChunk(sink, "IDAT", compressed.data(), compressedSize);
  writeChunk(sink, "IEND", nullptr, 0);
  return true;
}

// Row by row through zlib, each 64 KB of output an IDAT chunk: memory stays a few rows and zlib's
// window however large the image, at some speed.
bool encodeStreaming(const Bitmap& bitmap, const ByteSink& sink) {
  z_stream stream{};
  if (deflateInit(&stream, 1) != Z_OK) return false;
  RowFilter rows(bitmap);
  std::vector<std::uint8_t> row(rows.rowBytes());
  std::vector<std::uint8_t> output(64 * 1024);
  writeSignatureAndHeader(sink, bitmap.width, bitmap.height);
  bool ok = true;
  auto drain = [&](int flush) {
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      const int status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR) {
        ok = false;
        return;
      }
      const std::size_t produced = output.size() - stream.avail_out;
      if (produced > 0) writeChunk(sink, "IDAT", output.data(), produced);
    } while (stream.avail_out == 0);
  };
  for (int y = 0; y < bitmap.height && ok; ++y) {
    rows.filter(y, row.data());
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    drain(Z_NO_FLUSH);
  }
  if (ok) drain(Z_FINISH);
  deflateEnd(&stream);
  if (ok) writeChunk(sink, "IEND", nullptr, 0);
  return ok;
}

// Widget-sized images (a small widget at 3x is 0.9 MB of rows) take the fast path; larger ones
// stream, so a large widget's render does not hold a second and third copy of its pixels.
constexpr std::size_t kWholeImageLimitBytes = 1u << 20;

bool encodePngTo(const Bitmap& bitmap, const ByteSink& sink) {
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.pixels.size() < static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
    return false;
  }
  const std::size_t rawSize = (static_cast<std::size_t>(bitmap.width) * 4 + 1) * static_cast<std::size_t>(bitmap.height);
  return rawSize <= kWholeImageLimitBytes ? encodeWhole(bitmap, sink) : encodeStreaming(bitmap, sink);
}

}  // namespace

std::string encodePng(const Bitmap& bitmap) {
  std::string png;
  const bool encoded = encodePngTo(bitmap, [&png](const std::uint8_t* data, std::size_t size) {
    png.append(reinterpret_cast<const char*>(data), size);
  });
  return encoded ? png : std::string();
}

bool writePng(const Bitmap& bitmap, std::ostream& out) {
  const bool encoded = encodePngTo(bitmap, [&out](const std::uint8_t* data, std::size_t size) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  });
  return encoded && out.good();
}

}  // namespace purrcast::ui
