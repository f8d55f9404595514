// PNG bytes round-trip through an independent decoder (Cairo's, on libpng).
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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

TEST(PngEncoder, RefusesAnEmptyBitmap) { EXPECT_TRUE(encodePng(Bitmap{}).empty()); }

}  // namespace
}  // namespace purrcast::ui
