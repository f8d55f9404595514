// PNG writing with libdeflate: straight-alpha RGBA rows with the Up filter, one IDAT chunk.
#include <libdeflate.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <cstdint>
#include <memory>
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
  void releaseIfLarger(std::size_t limit) {
    if (capacity_ > limit) {
      data_.reset();
      capacity_ = 0;
    }
  }
  std::uint8_t* data() { return data_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t capacity_ = 0;
};

constexpr std::size_t kKeptBufferBytes = 16u << 20;

void writeChunk(const ByteSink& sink, const char type[4], const std::uint8_t* data, std::size_t size) {
  std::uint8_t prefix[8];
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  std::memcpy(prefix + 4, type, 4);
  std::uint32_t crc = libdeflate_crc32(0, prefix + 4, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);
  std::uint8_t suffix[4];
  for (int i = 0; i < 4; ++i) suffix[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  sink(prefix, 8);
  if (size > 0) sink(data, size);
  sink(suffix, 4);
}

bool encodePngTo(const Bitmap& bitmap, const ByteSink& sink) {
  const int width = bitmap.width;
  const int height = bitmap.height;
  if (width <= 0 || height <= 0 || bitmap.pixels.size() < static_cast<std::size_t>(width) * height) return false;

  // Filtered rows and compressed bytes go to per-thread buffers kept for the next image: a
  // widget-sized buffer freed and allocated again costs its page faults every time.
  thread_local ScratchBuffer raw;
  thread_local ScratchBuffer compressed;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4 + 1;
  raw.reserve(rowBytes * static_cast<std::size_t>(height));
  // Straight-alpha RGBA of this row and the one above.
  std::vector<std::uint8_t> current(static_cast<std::size_t>(width) * 4);
  std::vector<std::uint8_t> above(current.size());
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* in = bitmap.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      std::uint8_t* pixel = current.data() + 4 * static_cast<std::size_t>(x);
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
    // Up (each byte minus the byte above) compresses widget art best for its cost: backgrounds
    // are gradients and flat fills. The first row, with nothing above, uses Sub.
    std::uint8_t* out = raw.data() + static_cast<std::size_t>(y) * rowBytes;
    if (y == 0) {
      out[0] = 1;
      for (std::size_t i = 0; i < current.size(); ++i) {
        out[1 + i] = static_cast<std::uint8_t>(current[i] - (i >= 4 ? current[i - 4] : 0));
      }
    } else {
      out[0] = 2;
      for (std::size_t i = 0; i < current.size(); ++i) out[1 + i] = static_cast<std::uint8_t>(current[i] - above[i]);
    }
    current.swap(above);
  }

  // The compressor's tables are large; one per thread is kept for the next image.
  thread_local std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
  if (!compressor) return false;
  const std::size_t rawSize = rowBytes * static_cast<std::size_t>(height);
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
  compressed.reserve(bound);
  const std::size_t compressedSize = libdeflate_zlib_compress(compressor.get(), raw.data(), rawSize, compressed.data(), bound);
  if (compressedSize == 0) return false;

  std::array<std::uint8_t, 13> header{};
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    header[at] = static_cast<std::uint8_t>(value >> 24);
    header[at + 1] = static_cast<std::uint8_t>(value >> 16);
    header[at + 2] = static_cast<std::uint8_t>(value >> 8);
    header[at + 3] = static_cast<std::uint8_t>(value);
  };
  put32(0, static_cast<std::uint32_t>(width));
  put32(4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bit depth
  header[9] = 6;  // RGBA
  sink(reinterpret_cast<const std::uint8_t*>("\x89PNG\r\n\x1a\n"), 8);
  writeChunk(sink, "IHDR", header.data(), header.size());
  writeChunk(sink, "IDAT", compressed.data(), compressedSize);
  writeChunk(sink, "IEND", nullptr, 0);
  // Keep buffers of widget size; an unusually large image gives its memory back.
  raw.releaseIfLarger(kKeptBufferBytes);
  compressed.releaseIfLarger(kKeptBufferBytes);
  return true;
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
