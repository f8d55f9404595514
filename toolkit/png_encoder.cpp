// PNG writing with libdeflate: straight-alpha RGBA rows with the Up filter, one IDAT chunk.
#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/render.h"

namespace purrcast::ui {
namespace {

void putBigEndian(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 24) & 0xFF));
  out.push_back(static_cast<char>((value >> 16) & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

void putChunk(std::string& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  putBigEndian(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  const std::uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, size + 4);
  putBigEndian(out, crc);
}

// Premultiplied to straight alpha, rounding to nearest.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  if (alpha == 255) return static_cast<std::uint8_t>(channel);
  const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

std::string encodePng(const Bitmap& bitmap) {
  const int width = bitmap.width;
  const int height = bitmap.height;
  if (width <= 0 || height <= 0 || bitmap.pixels.size() < static_cast<std::size_t>(width) * height) return {};

  // Filtered rows and compressed bytes go to per-thread buffers kept for the next image: a
  // widget-sized buffer freed and allocated again costs its page faults every time.
  thread_local std::vector<std::uint8_t> raw;
  thread_local std::vector<std::uint8_t> compressed;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4 + 1;
  raw.resize(rowBytes * static_cast<std::size_t>(height));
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
  if (!compressor) return {};
  compressed.resize(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
  const std::size_t compressedSize =
      libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), compressed.data(), compressed.size());
  if (compressedSize == 0) return {};

  std::string png("\x89PNG\r\n\x1a\n", 8);
  png.reserve(8 + 25 + compressedSize + 12 + 12);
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
  putChunk(png, "IHDR", header.data(), header.size());
  putChunk(png, "IDAT", compressed.data(), compressedSize);
  putChunk(png, "IEND", nullptr, 0);
  // Keep buffers of widget size; an unusually large image gives its memory back.
  constexpr std::size_t kKeptBufferBytes = 16u << 20;
  if (raw.capacity() > kKeptBufferBytes) std::vector<std::uint8_t>().swap(raw);
  if (compressed.capacity() > kKeptBufferBytes) std::vector<std::uint8_t>().swap(compressed);
  return png;
}

}  // namespace purrcast::ui
