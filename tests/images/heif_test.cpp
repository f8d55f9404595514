// HEIC photos decode through the libheif the decoder loads on first use. The test encodes its
// own HEIC with libheif's HEVC encoder (linked directly here).
#include <gtest/gtest.h>

#include <vector>

#include "images/image_decoding.h"
#include "test_pictures.h"

#if PURRCAST_HAVE_HEIF
#include <libheif/heif.h>
#endif

namespace purrcast::images {
namespace {

#if PURRCAST_HAVE_HEIF
heif_error collect(heif_context*, const void* data, size_t size, void* userdata) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(userdata);
  bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A quadrant picture as HEIC, or empty when this libheif has no HEVC encoder.
std::vector<std::uint8_t> quadrantHeic(int width, int height) {
  std::vector<std::uint8_t> bytes;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    heif_context_free(context);
    return bytes;
  }
  heif_encoder_set_lossy_quality(encoder, 90);
  heif_image* image = nullptr;
  heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, &image);
  heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = testing::quadrantColour(x, y, width, height);
      std::uint8_t* pixel = plane + y * stride + x * 4;
      pixel[0] = std::uint8_t(colour >> 16), pixel[1] = std::uint8_t(colour >> 8), pixel[2] = std::uint8_t(colour);
      pixel[3] = 255;
    }
  }
  if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok) {
    heif_writer writer{1, collect};
    heif_context_write(context, &writer, &bytes);
  }
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

TEST(Heif, DecodesThroughTheLoadedLibrary) {
  const auto bytes = quadrantHeic(256, 192);
  if (bytes.empty()) GTEST_SKIP() << "this libheif cannot encode HEVC";
  DecodeResult result = decodeImage(bytes);
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.format(), ImageFormat::heif);
  EXPECT_EQ(result.bitmap().width, 256);
  EXPECT_EQ(result.bitmap().height, 192);
  EXPECT_TRUE(testing::near(testing::pixelAt(result.bitmap(), 20, 20), testing::kTopLeft));
  EXPECT_TRUE(testing::near(testing::pixelAt(result.bitmap(), 236, 172), testing::kBottomRight));
}

TEST(Heif, TruncatedFileIsCorrupt) {
  auto bytes = quadrantHeic(64, 64);
  if (bytes.empty()) GTEST_SKIP() << "this libheif cannot encode HEVC";
  bytes.resize(bytes.size() / 2);
  DecodeResult result = decodeImage(bytes);
  ASSERT_FALSE(result);
}
#endif

}  // namespace
}  // namespace purrcast::images
