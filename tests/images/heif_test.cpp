// HEIC photos decode through the libheif the decoder loads on first use. The test encodes its
// own HEIC with libheif's HEVC encoder (linked directly here).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "images/coded_picture_size.h"
#include "images/heif_container.h"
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

// A quadrant picture as HEIC (or AVIF), or empty when this libheif has no such encoder.
std::vector<std::uint8_t> quadrantHeic(int width, int height, heif_compression_format format = heif_compression_HEVC) {
  std::vector<std::uint8_t> bytes;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, format, &encoder).code != heif_error_Ok) {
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

// The size the codec allocates is read from the parameter sets of real encoders' files, exactly;
// a configuration cut short is unreadable, never a smaller size.
TEST(CodedPictureSize, ReadsWhatTheEncoderWrote) {
  struct Case {
    heif_compression_format format;
    const char* itemType;
    const char* configurationType;
    int width, height;
  };
  for (const Case& test : {Case{heif_compression_HEVC, "hvc1", "hvcC", 200, 120}, Case{heif_compression_HEVC, "hvc1", "hvcC", 64, 512},
                           Case{heif_compression_AV1, "av01", "av1C", 200, 120}, Case{heif_compression_AV1, "av01", "av1C", 1000, 40}}) {
    SCOPED_TRACE(std::string(test.itemType) + " " + std::to_string(test.width) + " x " + std::to_string(test.height));
    const auto bytes = quadrantHeic(test.width, test.height, test.format);
    if (bytes.empty()) continue;  // no such encoder here
    std::string error;
    const auto container = heif::parseContainer(bytes, error);
    ASSERT_TRUE(container) << error;
    const heif::Item* item = container->item(container->primary);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->type, test.itemType);
    const heif::Property* configuration = container->property(*item, test.configurationType);
    ASSERT_NE(configuration, nullptr);
    const auto data = heif::itemBytes(*container, *item, bytes, 1u << 20);
    ASSERT_TRUE(data);
    const auto size = heif::largestCodedSize(item->type, configuration->box, *data);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, std::uint32_t(test.width));
    EXPECT_EQ(size->height, std::uint32_t(test.height));
    for (std::size_t cut = 9; cut < configuration->box.size(); cut += 3) {
      const auto shorter = heif::largestCodedSize(item->type, configuration->box.first(cut), {});
      EXPECT_TRUE(!shorter || shorter->pixels() == 0 || shorter->pixels() == size->pixels()) << "cut at " << cut;
    }
  }
}

// libheif decodes a picture's alpha plane (an auxiliary coded picture) along with it: both count
// towards the allowance for decoding whole.
TEST(Heif, AnAlphaPlaneCountsTowardsTheMemoryAllowance) {
  const auto bytes = quadrantHeic(320, 240);
  if (bytes.empty()) GTEST_SKIP() << "this libheif cannot encode HEVC";
  std::string error;
  const auto container = heif::parseContainer(bytes, error);
  ASSERT_TRUE(container) << error;
  ASSERT_TRUE(std::any_of(container->references.begin(), container->references.end(),
                          [](const heif::Reference& reference) { return reference.type == "auxl"; }));
  DecodeOptions options;
  options.maximumDecoderBytes = 600'000;  // 320 x 240 at 7 bytes a pixel fits once, not twice
  const DecodeResult refused = decodeImage(bytes, options);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), DecodeError::tooLarge) << refused.detail();
  options.maximumDecoderBytes = 1'200'000;
  const DecodeResult decoded = decodeImage(bytes, options);
  ASSERT_TRUE(decoded) << decoded.detail();
  EXPECT_EQ(decoded.bitmap().width, 320);
}

// libheif sizes the decoded picture by the parameter sets, whatever the "ispe" property claims:
// the decoder goes by the larger of the two.
TEST(Heif, APictureCodingMoreThanItClaimsIsSizedByWhatItCodes) {
  auto bytes = quadrantHeic(640, 480);
  if (bytes.empty()) GTEST_SKIP() << "this libheif cannot encode HEVC";
  const std::vector<std::uint8_t> extent = {'i', 's', 'p', 'e', 0, 0, 0, 0, 0, 0, 0x02, 0x80, 0, 0, 0x01, 0xE0};
  const auto found = std::search(bytes.begin(), bytes.end(), extent.begin(), extent.end());
  ASSERT_NE(found, bytes.end());
  found[10] = 0, found[11] = 64, found[14] = 0, found[15] = 48;  // claims 64 x 48
  DecodeOptions options;
  options.maximumDecoderBytes = 1u << 20;  // 64 x 48 fits; 640 x 480 does not
  const DecodeResult result = decodeImage(bytes, options);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::tooLarge) << result.detail();
}
#endif

}  // namespace
}  // namespace purrcast::images
