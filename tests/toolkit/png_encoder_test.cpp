// PNG bytes round-trip through independent decoders: libpng itself, and Cairo's reader on it.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "toolkit/png_encoder.h"
#include "toolkit/render.h"
#include "toolkit/testing/golden.h"

namespace purrcast::ui {
namespace {

Bitmap decodedThroughLibpng(const std::string& png) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("purrcast-png-roundtrip-" + std::to_string(::getpid()) + ".png");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
  }
  Bitmap decoded = testing::readPng(path);
  std::filesystem::remove(path);
  return decoded;
}

void expectSamePixels(const Bitmap& decoded, const Bitmap& original) {
  ASSERT_EQ(decoded.width, original.width);
  ASSERT_EQ(decoded.height, original.height);
  int mismatches = 0;
  for (std::size_t i = 0; i < original.pixels.size() && mismatches < 5; ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int expected = static_cast<int>((original.pixels[i] >> shift) & 0xFF);
      const int actual = static_cast<int>((decoded.pixels[i] >> shift) & 0xFF);
      if (std::abs(actual - expected) > 1) {
        ADD_FAILURE() << "pixel " << i << " shift " << shift << ": " << actual << " for " << expected;
        ++mismatches;
      }
    }
  }
}

TEST(PngEncoder, RoundTripsPremultipliedPixels) {
  Bitmap bitmap;
  bitmap.width = 3;
  bitmap.height = 2;
  // Opaque red, half-transparent white (premultiplied 0x80), clear; a gradient row.
  bitmap.pixels = {0xFFFF0000u, 0x80808080u, 0x00000000u, 0xFF102030u, 0xFF405060u, 0x40200000u};
  const std::string png = encodePng(bitmap);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  expectSamePixels(decodedThroughLibpng(png), bitmap);
}

// Images past widget size are streamed in many IDAT chunks rather than compressed in one piece;
// the stream and the stream written must decode to the same pixels.
TEST(PngEncoder, LargeImagesStreamToTheSamePixels) {
  Bitmap bitmap;
  bitmap.width = 1014;
  bitmap.height = 1062;
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  std::uint32_t noise = 12345;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      // Noise keeps the compressed stream long enough to span many chunks; every alpha occurs.
      const std::uint32_t alpha = (x + y) & 0xFF;
      const std::uint32_t grey = ((noise >> 24) * alpha) / 255;
      bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x] =
          (alpha << 24) | (grey << 16) | (((x * alpha) / 1014) << 8) | ((y * alpha) / 1062);
    }
  }
  const std::string png = encodePng(bitmap);
  ASSERT_GT(png.size(), 64u * 1024u * 4);
  expectSamePixels(decodedThroughLibpng(png), bitmap);

  std::ostringstream written;
  ASSERT_TRUE(writePng(bitmap, written));
  EXPECT_EQ(written.str(), png);
}

// libpng's reading of the PNG as straight-alpha RGBA bytes; empty when it refuses the file.
std::vector<std::uint8_t> readThroughLibpng(const std::string& png, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

std::uint8_t straight(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// Exact: the file holds the straight-alpha bytes the encoder computes, rounded to nearest.
void expectExactStraightPixels(const std::string& png, const Bitmap& original) {
  int width = 0, height = 0;
  const std::vector<std::uint8_t> decoded = readThroughLibpng(png, width, height);
  ASSERT_FALSE(decoded.empty()) << "libpng refused the file";
  ASSERT_EQ(width, original.width);
  ASSERT_EQ(height, original.height);
  int mismatches = 0;
  for (std::size_t i = 0; i < original.pixels.size() && mismatches < 5; ++i) {
    const std::uint32_t p = original.pixels[i];
    const std::uint32_t alpha = p >> 24;
    const std::uint8_t expected[4] = {straight((p >> 16) & 0xFF, alpha), straight((p >> 8) & 0xFF, alpha),
                                      straight(p & 0xFF, alpha), static_cast<std::uint8_t>(alpha)};
    if (std::memcmp(expected, decoded.data() + 4 * i, 4) != 0) {
      ADD_FAILURE() << "pixel " << i << " (x " << i % original.width << ", y " << i / original.width << ") differs";
      ++mismatches;
    }
  }
}

std::uint32_t premultiplied(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (alpha << 24) | ((red * alpha / 255) << 16) | ((green * alpha / 255) << 8) | (blue * alpha / 255);
}

struct Picture {
  const char* name;
  int width;
  int height;
  std::uint32_t (*pixel)(int x, int y, std::uint32_t noise);
};

// What widgets are made of, and what defeats each shortcut of the encoder: flat fills and
// gradients (runs), transparent and anti-aliased corners, noise (no runs at all, every byte
// value), every alpha, and widths that are not a multiple of the vector width.
const Picture kPictures[] = {
    {"one pixel", 1, 1, [](int, int, std::uint32_t) { return 0xFF336699u; }},
    {"one column", 1, 97, [](int, int y, std::uint32_t) { return premultiplied(255, y, 255 - y, 7); }},
    {"one row", 131, 1, [](int x, int, std::uint32_t n) { return premultiplied(x % 256, n & 0xFF, x, 200); }},
    {"flat", 64, 64, [](int, int, std::uint32_t) { return 0xFF2040A0u; }},
    {"clear", 33, 17, [](int, int, std::uint32_t) { return 0u; }},
    {"diagonal gradient", 474, 474,
     [](int x, int y, std::uint32_t) { return premultiplied(255, 90 - (x + y) / 16, 150 - (x + y) / 10, 240 - (x + y) / 5); }},
    {"rounded corners", 63, 65,
     [](int x, int y, std::uint32_t) {
       const int dx = std::max(0, std::max(12 - x, x - 50)), dy = std::max(0, std::max(12 - y, y - 52));
       const int alpha = std::clamp(255 - (dx * dx + dy * dy - 100) * 8, 0, 255);
       return premultiplied(static_cast<std::uint32_t>(alpha), 250, 120, 30);
     }},
    {"every alpha", 256, 3,
     [](int x, int y, std::uint32_t) { return premultiplied(static_cast<std::uint32_t>(x), 255, y * 100, 37); }},
    {"noise", 95, 47, [](int, int, std::uint32_t n) { return n; }},
    {"noise, odd width", 257, 31,
     [](int, int, std::uint32_t n) { return premultiplied(n >> 24, n >> 16 & 0xFF, n >> 8 & 0xFF, n & 0xFF); }},
    {"stripes", 1001, 40,
     [](int x, int y, std::uint32_t) { return (x / 7 + y / 3) % 2 ? 0xFFFFFFFFu : premultiplied(128, 0, 0, 255); }},
    // Several deflate blocks, runs crossing from one to the next.
    {"large", 1400, 1100,
     [](int x, int y, std::uint32_t n) {
       if (y % 200 < 100) return premultiplied(255, x / 6, y / 5, 80);
       return x < 700 ? 0xFF102030u : premultiplied(200, n & 0xFF, 90, 90);
     }},
};

Bitmap draw(const Picture& picture) {
  Bitmap bitmap;
  bitmap.width = picture.width;
  bitmap.height = picture.height;
  bitmap.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      bitmap.pixels[static_cast<std::size_t>(y) * picture.width + x] = picture.pixel(x, y, noise);
    }
  }
  return bitmap;
}

TEST(PngEncoder, EveryPictureDecodesToItsPixelsWithEitherKernels) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    const Bitmap bitmap = draw(picture);
    const std::string vector = png::encode(bitmap, png::Kernels::best);
    const std::string portable = png::encode(bitmap, png::Kernels::portable);
    expectExactStraightPixels(vector, bitmap);
    // The vector kernels are a faster way to the same file.
    EXPECT_EQ(vector, portable);
  }
}

// zlib's inflate is strict about the stream (complete Huffman codes, distances within what was
// written, the checksum); the PNG reader above may be lenient about some of it.
TEST(PngEncoder, IdatStreamInflatesWithZlib) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    const std::string file = encodePng(draw(picture));
    std::string stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
      const std::uint32_t length = (std::uint32_t{static_cast<std::uint8_t>(file[at])} << 24) |
                                   (std::uint32_t{static_cast<std::uint8_t>(file[at + 1])} << 16) |
                                   (std::uint32_t{static_cast<std::uint8_t>(file[at + 2])} << 8) |
                                   std::uint32_t{static_cast<std::uint8_t>(file[at + 3])};
      if (file.compare(at + 4, 4, "IDAT") == 0) stream += file.substr(at + 8, length);
      at += 12 + length;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4 + 1;
    std::vector<Bytef> rows(rowBytes * static_cast<std::size_t>(picture.height) + 1);
    uLongf size = static_cast<uLongf>(rows.size());
    ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
    EXPECT_EQ(size, rows.size() - 1);
  }
}

TEST(PngEncoder, RefusesAnEmptyBitmap) { EXPECT_TRUE(encodePng(Bitmap{}).empty()); }

}  // namespace
}  // namespace purrcast::ui
