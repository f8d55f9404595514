// PNG bytes round-trip through an independent decoder (Cairo's, on libpng).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "toolkit/render.h"
#include "toolkit/testing/golden.h"

namespace purrcast::ui {
namespace {

TEST(PngEncoder, RoundTripsPremultipliedPixels) {
  Bitmap bitmap;
  bitmap.width = 3;
  bitmap.height = 2;
  // Opaque red, half-transparent white (premultiplied 0x80), clear; a gradient row.
  bitmap.pixels = {0xFFFF0000u, 0x80808080u, 0x00000000u, 0xFF102030u, 0xFF405060u, 0x40200000u};
  const std::string png = encodePng(bitmap);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto path = std::filesystem::temp_directory_path() / "purrcast-png-roundtrip.png";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
  }
  const Bitmap decoded = testing::readPng(path);
  std::filesystem::remove(path);
  ASSERT_EQ(decoded.width, 3);
  ASSERT_EQ(decoded.height, 2);
  for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int expected = static_cast<int>((bitmap.pixels[i] >> shift) & 0xFF);
      const int actual = static_cast<int>((decoded.pixels[i] >> shift) & 0xFF);
      EXPECT_NEAR(actual, expected, 1) << "pixel " << i << " shift " << shift;
    }
  }
}

TEST(PngEncoder, RefusesAnEmptyBitmap) { EXPECT_TRUE(encodePng(Bitmap{}).empty()); }

}  // namespace
}  // namespace purrcast::ui
