/*
 * Checks image decoding of WebP and HEIF input. A helper encodes a four-colour test picture as
 * lossless WebP. The tests decode that picture whole, decode a truncated copy, and feed junk after
 * an HEIF header, expecting either a downscaled bitmap or a reported error. The WebP parts are
 * built only when the WebP library is available.
 */
#include <gtest/gtest.h>

#include <vector>

#include "images/image_decoding.h"
#include "test_pictures.h"

#if PURRCAST_HAVE_WEBP
#include <webp/encode.h>
#endif

namespace purrcast::images {
namespace {

#if PURRCAST_HAVE_WEBP
std::vector<std::uint8_t> losslessWebp(int width, int height) {
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = testing::quadrantColour(x, y, width, height);
      // Rows are packed top to bottom with four bytes per pixel, so the byte offset is (y * width
      // + x) * 4.
      std::uint8_t* pixel = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
      pixel[0] = std::uint8_t(colour >> 16), pixel[1] = std::uint8_t(colour >> 8), pixel[2] = std::uint8_t(colour);
      pixel[3] = 255;
    }
  }
  std::uint8_t* output = nullptr;
  // The stride is width * 4 bytes. The encoder allocates the output buffer, which is copied and
  // then released with WebPFree. A zero length leaves the vector empty, which the callers check.
  const std::size_t length = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
  std::vector<std::uint8_t> bytes(output, output + length);
  WebPFree(output);
  return bytes;
}

TEST(Webp, DecodesCroppedAndScaledToWidgetSize) {
  const auto bytes = losslessWebp(2000, 1500);
  ASSERT_FALSE(bytes.empty());
  DecodeResult result = decodeImage(bytes);
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.format(), ImageFormat::webp);
  // 2000 by 1500 comes back as 1416 by 1062, both sides scaled by 0.708, so the 4:3 shape is kept.
  EXPECT_EQ(result.bitmap().width, 1416);
  EXPECT_EQ(result.bitmap().height, 1062);
  EXPECT_TRUE(testing::near(testing::pixelAt(result.bitmap(), 50, 50), testing::kTopLeft));
  EXPECT_TRUE(testing::near(testing::pixelAt(result.bitmap(), 1400, 1050), testing::kBottomRight));
}

TEST(Webp, TruncatedFileIsCorrupt) {
  auto bytes = losslessWebp(64, 64);
  // Halving the byte count cuts the image data mid-stream, and this must be reported as corrupt
  // rather than decoded.
  bytes.resize(bytes.size() / 2);
  DecodeResult result = decodeImage(bytes);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::corrupt);
}
#endif

TEST(Heif, GarbageAfterAnHeicSignatureIsAnErrorNotACrash) {
  // A 24-byte ftyp box with the heic brand, padded to 400 bytes of 0x42. The input looks like
  // HEIF, but its body is meaningless, so either error kind is accepted.
  std::vector<std::uint8_t> bytes = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'};
  bytes.resize(400, 0x42);
  DecodeResult result = decodeImage(bytes);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error() == DecodeError::corrupt || result.error() == DecodeError::unsupported);
}

}  // namespace
}  // namespace purrcast::images
