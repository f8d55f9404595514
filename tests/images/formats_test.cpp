// Every format the widgets decode, written by the picture writers and read back: the quadrants
// land where they belong (so orientation and cropping are right), the decoder says which part of
// the file it used, and the reduced sources (interlaced passes, DC scans, HEIC tiles and
// thumbnails) are taken when the memory allowance calls for them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "images/image_decoding.h"
#include "images/jpeg_encoder.h"
#include "images/picture_writers.h"
#include "test_pictures.h"

namespace purrcast::images {
namespace {

using testing::kBottomLeft;
using testing::kBottomRight;
using testing::kTopLeft;
using testing::kTopRight;
using testing::near;
using testing::pixelAt;
using testing::quadrantRows;
using testing::ScratchFile;

// Writes the quadrant picture (width x height) to the file.
using Writer = std::function<bool(const std::filesystem::path&, int width, int height)>;

Writer pngWriter(PngWriting writing) {
  return [writing](const auto& path, int width, int height) { return writePng(path, width, height, quadrantRows(width, height), writing); };
}
Writer gifWriter(GifWriting writing) {
  return [writing](const auto& path, int width, int height) { return writeGif(path, width, height, quadrantRows(width, height), writing); };
}
Writer tiffWriter(TiffWriting writing) {
  return [writing](const auto& path, int width, int height) { return writeTiff(path, width, height, quadrantRows(width, height), writing); };
}
Writer bmpWriter(BmpWriting writing) {
  return [writing](const auto& path, int width, int height) { return writeBmp(path, width, height, quadrantRows(width, height), writing); };
}
Writer webpWriter(WebpWriting writing) {
  return [writing](const auto& path, int width, int height) {
    return writeBytes(path, encodeWebp(width, height, quadrantRows(width, height), writing));
  };
}
Writer heicWriter(HeicWriting writing) {
  return [writing](const auto& path, int width, int height) {
    const auto bytes = encodeHeic(width, height, quadrantRows(width, height), writing);
    return !bytes.empty() && writeBytes(path, bytes);
  };
}
Writer jpegWriter(JpegEncoding encoding) {
  return [encoding](const auto& path, int width, int height) {
    const auto rows = quadrantRows(width, height);
    std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
    return writeJpeg(path, width, height, [&](int y, std::uint8_t* rgb) {
      rows(y, rgba.data());
      for (int x = 0; x < width; ++x) std::copy_n(&rgba[std::size_t(x) * 4], 3, rgb + x * 3);
    }, encoding);
  };
}

struct FormatCase {
  const char* name;
  Writer write;
  int width, height;
  ImageFormat format;
  const char* decoder;
  const char* source;  // a part of the decoder's description of what it read
  int expectedWidth, expectedHeight;
  std::size_t decoderBytes = 16u << 20;  // the decoder's memory allowance
  int tolerance = 40;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, QuadrantsComeBackWhereTheyWere) {
  const FormatCase& test = GetParam();
  ScratchFile file(test.name);
  ASSERT_TRUE(test.write(file.path(), test.width, test.height));
  DecodeOptions options;
  options.maximumDecoderBytes = test.decoderBytes;
  const DecodeResult result = decodeImageFile(file.path(), options);
  ASSERT_TRUE(result) << errorName(result.error()) << ": " << result.detail();
  EXPECT_EQ(result.format(), test.format);
  EXPECT_EQ(result.summary().decoder, test.decoder);
  EXPECT_NE(result.summary().source.find(test.source), std::string::npos) << result.summary().source;
  EXPECT_EQ(result.summary().storedWidth, test.width);
  EXPECT_EQ(result.summary().storedHeight, test.height);
  const ui::Bitmap& bitmap = result.bitmap();
  ASSERT_EQ(bitmap.width, test.expectedWidth);
  ASSERT_EQ(bitmap.height, test.expectedHeight);
  // A few pixels in from each corner, clear of the quadrant edges that shrinking blends.
  const int insetX = std::max(2, bitmap.width / 8), insetY = std::max(2, bitmap.height / 8);
  EXPECT_TRUE(near(pixelAt(bitmap, insetX, insetY), kTopLeft, test.tolerance)) << std::hex << pixelAt(bitmap, insetX, insetY);
  EXPECT_TRUE(near(pixelAt(bitmap, bitmap.width - 1 - insetX, insetY), kTopRight, test.tolerance));
  EXPECT_TRUE(near(pixelAt(bitmap, insetX, bitmap.height - 1 - insetY), kBottomLeft, test.tolerance));
  EXPECT_TRUE(near(pixelAt(bitmap, bitmap.width - 1 - insetX, bitmap.height - 1 - insetY), kBottomRight, test.tolerance));
}

constexpr std::size_t kTight = 1u << 20;  // a decoder allowance that forces the reduced sources

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, Formats,
    ::testing::Values(
        FormatCase{"jpeg.jpg", jpegWriter({.quality = 95}), 320, 240, ImageFormat::jpeg, "libjpeg-turbo", "whole picture", 320, 240},
        FormatCase{"progressive.jpg", jpegWriter({.quality = 95, .progressive = true}), 320, 240, ImageFormat::jpeg,
                   "libjpeg-turbo", "whole picture", 320, 240},
        FormatCase{"progressive-dc.jpg", jpegWriter({.quality = 95, .progressive = true}), 1600, 1200, ImageFormat::jpeg,
                   "built-in progressive JPEG DC reader", "DC scans only", 200, 150, kTight},
        FormatCase{"png-rgb.png", pngWriter({}), 300, 200, ImageFormat::png, "libpng", "the whole picture", 300, 200},
        FormatCase{"png-16bit-alpha.png", pngWriter({.colour = PngColour::rgba, .bitDepth = 16}), 300, 200, ImageFormat::png,
                   "libpng", "the whole picture", 300, 200},
        FormatCase{"png-palette.png", pngWriter({.colour = PngColour::palette}), 300, 200, ImageFormat::png, "libpng",
                   "the whole picture", 300, 200},
        FormatCase{"png-interlaced.png", pngWriter({.interlaced = true}), 300, 200, ImageFormat::png, "libpng",
                   "all 7 interlaced passes", 300, 200},
        // Held passes of 1 MB at most: 2400 x 1600 RGB keeps passes 1 to 3 (every 4th row and column).
        FormatCase{"png-interlaced-tight.png", pngWriter({.interlaced = true}), 2400, 1600, ImageFormat::png, "libpng",
                   "passes 1 to 3 of 7", 600, 400, kTight},
        FormatCase{"gif.gif", gifWriter({}), 300, 200, ImageFormat::gif, "giflib", "the first frame", 300, 200},
        FormatCase{"gif-interlaced.gif", gifWriter({.interlaced = true}), 300, 200, ImageFormat::gif, "giflib",
                   "all 4 interlaced passes", 300, 200},
        // Held rows of 1 MB at most: passes 1 to 3 (every 2nd row, every 2nd column kept).
        FormatCase{"gif-interlaced-tight.gif", gifWriter({.interlaced = true}), 3000, 2000, ImageFormat::gif, "giflib",
                   "passes 1 to 3 of 4", 1500, 1000, kTight},
        FormatCase{"tiff-strips.tif", tiffWriter({}), 300, 200, ImageFormat::tiff, "libtiff", "a strip of 16 rows", 300, 200},
        FormatCase{"tiff-tiles.tif", tiffWriter({.tileSize = 64}), 300, 200, ImageFormat::tiff, "libtiff", "64 x 64 tiles", 300, 200},
        FormatCase{"tiff-one-strip-16bit.tif", tiffWriter({.rowsPerStrip = 0, .alpha = true, .bitsPerSample = 16}), 600, 400,
                   ImageFormat::tiff, "libtiff", "line by line", 600, 400, kTight},
        FormatCase{"tiff-lzw.tif", tiffWriter({.rowsPerStrip = 7, .deflate = false}), 300, 200, ImageFormat::tiff, "libtiff",
                   "a strip of 7 rows", 300, 200},
        FormatCase{"bmp-24.bmp", bmpWriter({}), 301, 201, ImageFormat::bmp, "built-in BMP reader", "the whole picture", 301, 201},
        FormatCase{"bmp-32.bmp", bmpWriter({.bitsPerPixel = 32}), 300, 200, ImageFormat::bmp, "built-in BMP reader",
                   "the whole picture", 300, 200},
        FormatCase{"bmp-top-down.bmp", bmpWriter({.topDown = true}), 300, 200, ImageFormat::bmp, "built-in BMP reader",
                   "the whole picture", 300, 200},
        FormatCase{"webp-lossy.webp", webpWriter({.quality = 95}), 300, 200, ImageFormat::webp, "libwebp", "whole picture", 300, 200},
        FormatCase{"webp-lossless.webp", webpWriter({.lossless = true}), 300, 200, ImageFormat::webp, "libwebp",
                   "whole lossless picture", 300, 200},
        FormatCase{"webp-alpha.webp", webpWriter({.alpha = true, .quality = 95}), 300, 200, ImageFormat::webp, "libwebp",
                   "whole picture", 300, 200},
        // Covering 1014 x 1062 would be 1593 x 1062, past the output budget of 1.6 megapixels.
        FormatCase{"webp-large.webp", webpWriter({}), 3000, 2000, ImageFormat::webp, "libwebp", "scaled while decoding", 1556, 1037,
                   kTight},
        FormatCase{"heic.heic", heicWriter({.quality = 90}), 256, 192, ImageFormat::heif, "libheif", "the whole picture", 256, 192},
        FormatCase{"heic-grid.heic", heicWriter({.gridTile = 128, .distinctTiles = 100, .quality = 90}), 700, 500,
                   ImageFormat::heif, "libheif", "the 6 x 4 grid of 128 x 128 tiles", 700, 500, kTight}),
    [](const ::testing::TestParamInfo<FormatCase>& testCase) {
      std::string name = testCase.param.name;
      for (char& character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character))) character = '_';
      }
      return name;
    });

// Where the stored top-left (red) corner of an 80 x 40 picture ends up once the orientation is
// applied, for every format that records one.
struct OrientedCase {
  const char* name;
  std::function<Writer(int orientation)> writer;
  std::size_t decoderBytes = 16u << 20;
};

class Orientation : public ::testing::TestWithParam<std::tuple<OrientedCase, int>> {};

TEST_P(Orientation, IsAppliedForEveryFormat) {
  const auto& [format, orientation] = GetParam();
  ScratchFile file(std::string(format.name) + "-" + std::to_string(orientation));
  const int width = 160, height = 80;
  ASSERT_TRUE(format.writer(orientation)(file.path(), width, height));
  DecodeOptions options;
  options.maximumDecoderBytes = format.decoderBytes;
  options.coverWidth = options.coverHeight = 16;  // shrink, so the DC reader's eighth still covers
  const DecodeResult result = decodeImageFile(file.path(), options);
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.summary().orientation, orientation);
  const ui::Bitmap& bitmap = result.bitmap();
  const bool swapped = orientation >= 5;
  EXPECT_EQ(bitmap.width > bitmap.height, !swapped) << bitmap.width << " x " << bitmap.height;
  // The corner that holds red: orientations 1-8 move the stored top-left corner to
  // TL, TR, BR, BL, TL, TR, BR, BL of the upright picture.
  constexpr bool kRight[9] = {false, false, true, true, false, false, true, true, false};
  constexpr bool kBottom[9] = {false, false, false, true, true, false, false, true, true};
  const int x = kRight[orientation] ? bitmap.width - 2 : 1;
  const int y = kBottom[orientation] ? bitmap.height - 2 : 1;
  EXPECT_TRUE(near(pixelAt(bitmap, x, y), kTopLeft, 60)) << std::hex << pixelAt(bitmap, x, y);
}

OrientedCase orientedJpeg(const char* name, bool progressive, std::size_t bytes) {
  return {name, [progressive](int orientation) {
            return jpegWriter({.quality = 95, .exifOrientation = orientation, .progressive = progressive});
          }, bytes};
}

INSTANTIATE_TEST_SUITE_P(
    EightOrientations, Orientation,
    ::testing::Combine(
        ::testing::Values(
            orientedJpeg("jpeg", false, 16u << 20), orientedJpeg("jpeg-dc", true, 1024),
            OrientedCase{"png", [](int orientation) { return pngWriter({.exifOrientation = orientation}); }},
            OrientedCase{"png-interlaced",
                         [](int orientation) { return pngWriter({.interlaced = true, .exifOrientation = orientation}); }},
            OrientedCase{"webp", [](int orientation) { return webpWriter({.quality = 95, .exifOrientation = orientation}); }},
            OrientedCase{"tiff", [](int orientation) { return tiffWriter({.orientation = orientation}); }}),
        ::testing::Range(1, 9)),
    [](const ::testing::TestParamInfo<std::tuple<OrientedCase, int>>& testCase) {
      std::string name = std::get<0>(testCase.param).name;
      for (char& character : name) {
        if (character == '-') character = '_';
      }
      return name + "_" + std::to_string(std::get<1>(testCase.param));
    });

// HEIC records turns as rotation properties, applied by libheif to a whole picture and by the
// grid reader to a grid: both must agree. Phones write a quarter turn clockwise for portraits.
TEST(HeicTurns, SingleAndGridPicturesComeOutTheSameWayUp) {
  for (int turns = 0; turns < 4; ++turns) {
    for (const bool grid : {false, true}) {
      SCOPED_TRACE("turns " + std::to_string(turns) + (grid ? ", grid" : ", single"));
      const auto bytes = encodeHeic(256, 128, quadrantRows(256, 128),
                                    HeicWriting{.gridTile = grid ? 64 : 0, .distinctTiles = 100, .quarterTurns = turns, .quality = 90});
      ASSERT_FALSE(bytes.empty());
      DecodeOptions options;
      options.maximumDecoderBytes = grid ? 64 * 1024 : 16u << 20;  // grids through the tile reader
      const DecodeResult result = decodeImage(bytes, options);
      ASSERT_TRUE(result) << result.detail();
      const ui::Bitmap& bitmap = result.bitmap();
      EXPECT_EQ(bitmap.width > bitmap.height, turns % 2 == 0);
      // Anticlockwise turns carry the stored top-left corner to BL, BR, TR of the upright picture.
      constexpr bool kRight[4] = {false, false, true, true};
      constexpr bool kBottom[4] = {false, true, true, false};
      const int x = kRight[turns] ? bitmap.width - 4 : 3, y = kBottom[turns] ? bitmap.height - 4 : 3;
      EXPECT_TRUE(near(pixelAt(bitmap, x, y), kTopLeft, 60)) << std::hex << pixelAt(bitmap, x, y);
    }
  }
}

TEST(HeicThumbnail, StandsInForAPictureTooLargeToDecodeWhole) {
  const auto bytes = encodeHeic(640, 480, quadrantRows(640, 480), HeicWriting{.thumbnailSize = 160, .quality = 90});
  ASSERT_FALSE(bytes.empty());
  DecodeOptions options;
  options.maximumDecoderBytes = 640 * 480 * 2;  // the thumbnail fits, the picture does not
  const DecodeResult result = decodeImage(bytes, options);
  ASSERT_TRUE(result) << result.detail();
  EXPECT_NE(result.summary().source.find("160 x 120 thumbnail"), std::string::npos) << result.summary().source;
  EXPECT_EQ(result.bitmap().width, 160);
  EXPECT_TRUE(near(pixelAt(result.bitmap(), 10, 10), kTopLeft));

  options.maximumDecoderBytes = 1000;  // not even the thumbnail
  const DecodeResult refused = decodeImage(bytes, options);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), DecodeError::tooLarge);
  EXPECT_NE(refused.detail().find("no thumbnail that fits"), std::string::npos) << refused.detail();
}

TEST(WebpBudget, LosslessAndTransparentPicturesNeedTheirWholeBufferOrAreRefused) {
  const auto halfClear = [rows = quadrantRows(400, 300)](int y, std::uint8_t* rgba) {
    rows(y, rgba);
    for (int x = 200; x < 400; ++x) rgba[x * 4 + 3] = 0;
  };
  for (const WebpWriting writing : {WebpWriting{.lossless = true}, WebpWriting{.alpha = true}}) {
    const auto bytes = encodeWebp(400, 300, halfClear, writing);
    DecodeOptions options;
    options.maximumDecoderBytes = 400 * 300;  // less than either whole-picture buffer
    const DecodeResult result = decodeImage(bytes, options);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), DecodeError::tooLarge);
    EXPECT_NE(result.detail().find("holds no smaller picture"), std::string::npos) << result.detail();
  }
  // A lossy picture without alpha decodes scaled, whatever its size.
  const auto lossy = encodeWebp(1200, 900, quadrantRows(1200, 900), WebpWriting{});
  DecodeOptions options;
  options.maximumDecoderBytes = 1000;
  EXPECT_TRUE(decodeImage(lossy, options));
}

// A PNG's gamma is honoured: linear samples (gAMA 1.0) are brightened for an sRGB screen, while
// a picture without gAMA is taken as sRGB already.
TEST(PngGamma, LinearSamplesAreCorrectedForTheScreen) {
  const auto grey = [](int, std::uint8_t* rgba) {
    for (int x = 0; x < 8; ++x) rgba[x * 4] = rgba[x * 4 + 1] = rgba[x * 4 + 2] = 64, rgba[x * 4 + 3] = 255;
  };
  ScratchFile linear("linear.png"), plain("plain.png");
  ASSERT_TRUE(writePng(linear.path(), 8, 8, grey, {.gamma = 1.0}));
  ASSERT_TRUE(writePng(plain.path(), 8, 8, grey, {}));
  const DecodeResult corrected = decodeImageFile(linear.path()), untouched = decodeImageFile(plain.path());
  ASSERT_TRUE(corrected && untouched);
  EXPECT_EQ(pixelAt(untouched.bitmap(), 4, 4) & 0xFF, 64u);
  // 64/255 linear is about 137/255 in sRGB's gamma of 2.2.
  EXPECT_NEAR(int(pixelAt(corrected.bitmap(), 4, 4) & 0xFF), 136, 3);
}

// A reduced source is only taken when needed: with room to spare, a shrinking widget still gets
// only the passes or scale it shows.
TEST(ReducedSources, FollowTheWidgetsSizeAndTheMemoryAllowance) {
  ScratchFile file("interlaced.png");
  ASSERT_TRUE(writePng(file.path(), 1600, 1200, quadrantRows(1600, 1200), PngWriting{.interlaced = true}));
  const struct {
    int cover;
    std::size_t allowance;
    const char* source;
  } cases[] = {
      {1600, 16u << 20, "all 7 interlaced passes"},
      {500, 16u << 20, "passes 1 to 5 of 7"},    // 1/2 scale (800 x 600) still covers 500 x 500
      {300, 16u << 20, "passes 1 to 3 of 7"},    // 1/4 covers 300
      {150, 16u << 20, "passes 1 to 1 of 7"},    // 1/8 covers 150
      {1600, 1u << 20, "passes 1 to 5 of 7"},    // room for passes 1 to 4 (720 kB), not 1 to 6
      {1600, 200'000, "passes 1 to 3 of 7"},     // room for passes 1 and 2 (180 kB) only
      {1600, 1000, "passes 1 to 1 of 7"},        // room for nothing: pass 1 streams
  };
  for (const auto& test : cases) {
    DecodeOptions options;
    options.coverWidth = options.coverHeight = test.cover;
    options.maximumDecoderBytes = test.allowance;
    const DecodeResult result = decodeImageFile(file.path(), options);
    ASSERT_TRUE(result) << result.detail();
    EXPECT_NE(result.summary().source.find(test.source), std::string::npos) << test.cover << ": " << result.summary().source;
    EXPECT_TRUE(near(pixelAt(result.bitmap(), 2, 2), kTopLeft));
  }
}

}  // namespace
}  // namespace purrcast::images
