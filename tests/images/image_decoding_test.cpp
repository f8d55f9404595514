/*
 * Exercises decodeImage on bytes and decodeImageFile on paths. It covers telling formats apart by
 * their leading bytes, JPEG round trips, scaling and EXIF orientation, refusing headers that claim
 * too many pixels, PNG alpha, a hand-built run-length BMP, and the typed errors for missing,
 * non-picture and overlong files. Inputs are made in memory by the encoders or assembled byte by
 * byte, and anything that needs a file goes through TemporaryFile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/image_decoding.h"
#include "images/jpeg_encoder.h"
#include "test_pictures.h"
#include "toolkit/render.h"

namespace purrcast::images {
namespace {

using testing::kBottomLeft;
using testing::kBottomRight;
using testing::kTopLeft;
using testing::kTopRight;
using testing::near;
using testing::pixelAt;
using testing::quadrantBitmap;

// Views the string's bytes without copying, so the span is only good while `text` lives.
std::span<const std::uint8_t> asBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The name in the temp directory carries the process id, so concurrent test processes do not
// collide. The constructor creates nothing, and the destructor removes the file through an
// error_code, so a file never written does not throw.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("purrcast-images-" + std::to_string(::getpid()) + "-" + name)) {}
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Strings with embedded zero bytes are built with an explicit length, because the plain
// constructor would stop at the first zero. A BMP also needs the info header size 0x28 (40) at
// offset 14: with 0x99 there, the same "BM" start is unknown.
TEST(Sniffing, TellsTheFormatsApartFromTheirFirstBytes) {
  const struct {
    std::string bytes;
    ImageFormat format;
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\0", 12), ImageFormat::png},
      {std::string("\xFF\xD8\xFF\xE0\0\0\0\0\0\0\0\0", 12), ImageFormat::jpeg},
      {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), ImageFormat::webp},
      {std::string("\0\0\0\x18" "ftypheic\0\0\0\0", 16), ImageFormat::heif},
      {"GIF89a......", ImageFormat::gif},
      {"GIF87a......", ImageFormat::gif},
      {std::string("II*\0\x08\0\0\0", 8), ImageFormat::tiff},
      {std::string("MM\0*\0\0\0\x08", 8), ImageFormat::tiff},
      {std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), ImageFormat::bmp},
      {std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x99\0\0\0", 18), ImageFormat::unknown},  // "BM" alone is no bitmap
      {"GIF90a......", ImageFormat::unknown},
      {"hello", ImageFormat::unknown},
      {"", ImageFormat::unknown},
  };
  for (const auto& test : cases) EXPECT_EQ(sniffFormat(asBytes(test.bytes)), test.format) << test.bytes;
}

TEST(Jpeg, RoundTripKeepsTheQuadrants) {
  const std::string encoded = encodeJpeg(quadrantBitmap(64, 48), JpegEncoding{.quality = 95});
  ASSERT_FALSE(encoded.empty());
  DecodeResult result = decodeImage(asBytes(encoded));
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.format(), ImageFormat::jpeg);
  const ui::Bitmap& bitmap = result.bitmap();
  ASSERT_EQ(bitmap.width, 64);
  ASSERT_EQ(bitmap.height, 48);
  EXPECT_TRUE(near(pixelAt(bitmap, 8, 8), kTopLeft));
  EXPECT_TRUE(near(pixelAt(bitmap, 56, 8), kTopRight));
  EXPECT_TRUE(near(pixelAt(bitmap, 8, 40), kBottomLeft));
  EXPECT_TRUE(near(pixelAt(bitmap, 56, 40), kBottomRight));
}

// With default options, the 4032 x 3024 photo comes back at 1416 x 1062, keeping its 4:3 shape.
TEST(Jpeg, CameraSizedPhotoIsDecodedStraightToWidgetSize) {
  TemporaryFile file("camera.jpg");
  const int width = 4032, height = 3024;
  // The row callback fills row y as RGB triples, three bytes a pixel.
  ASSERT_TRUE(writeJpeg(file.path(), width, height, [&](int y, std::uint8_t* rgb) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = testing::quadrantColour(x, y, width, height);
      rgb[x * 3] = std::uint8_t(colour >> 16), rgb[x * 3 + 1] = std::uint8_t(colour >> 8), rgb[x * 3 + 2] = std::uint8_t(colour);
    }
  }));
  DecodeResult result = decodeImageFile(file.path());
  ASSERT_TRUE(result) << result.detail();
  const ui::Bitmap& bitmap = result.bitmap();
  EXPECT_EQ(bitmap.width, 1416);
  EXPECT_EQ(bitmap.height, 1062);
  EXPECT_TRUE(near(pixelAt(bitmap, 100, 100), kTopLeft));
  EXPECT_TRUE(near(pixelAt(bitmap, 1300, 1000), kBottomRight));
}

// Where the stored top-left (red) corner ends up once the orientation is applied.
struct OrientationCase {
  // The EXIF orientation value, 1 to 8.
  int orientation;
  // True for 5 to 8, where width and height trade places.
  bool swapped;
  int redCornerX, redCornerY;  // 0 or 1: which side of the upright picture
};

class JpegOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(JpegOrientation, IsAppliedFromTheExifMarker) {
  const OrientationCase& test = GetParam();
  const std::string encoded =
      encodeJpeg(quadrantBitmap(80, 40), JpegEncoding{.quality = 95, .exifOrientation = test.orientation});
  DecodeResult result = decodeImage(asBytes(encoded));
  ASSERT_TRUE(result) << result.detail();
  const ui::Bitmap& bitmap = result.bitmap();
  EXPECT_EQ(bitmap.width, test.swapped ? 40 : 80);
  EXPECT_EQ(bitmap.height, test.swapped ? 80 : 40);
  // Probes 4 pixels in from the expected red corner. For example, orientation 6 gives a 40 x 80
  // picture with redCornerX 1, so the probe is at x = 35, y = 4.
  const int x = test.redCornerX == 0 ? 4 : bitmap.width - 5;
  const int y = test.redCornerY == 0 ? 4 : bitmap.height - 5;
  EXPECT_TRUE(near(pixelAt(bitmap, x, y), kTopLeft)) << std::hex << pixelAt(bitmap, x, y);
}

INSTANTIATE_TEST_SUITE_P(AllEight, JpegOrientation,
                         ::testing::Values(OrientationCase{1, false, 0, 0}, OrientationCase{2, false, 1, 0},
                                           OrientationCase{3, false, 1, 1}, OrientationCase{4, false, 0, 1},
                                           OrientationCase{5, true, 0, 0}, OrientationCase{6, true, 1, 0},
                                           OrientationCase{7, true, 1, 1}, OrientationCase{8, true, 0, 1}));

TEST(Jpeg, ProgressivePhotoDecodes) {
  const std::string encoded = encodeJpeg(quadrantBitmap(320, 240), JpegEncoding{.quality = 90, .progressive = true});
  DecodeResult result = decodeImage(asBytes(encoded));
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.bitmap().width, 320);
}

// A real JPEG whose frame header is rewritten to claim 40000 x 40000 pixels.
TEST(Jpeg, AbsurdHeaderIsRefusedBeforeDecoding) {
  std::string encoded = encodeJpeg(quadrantBitmap(16, 16));
  const std::size_t frame = encoded.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  for (std::size_t offset = frame + 5; offset < frame + 9; offset += 2) {
    encoded[offset] = '\x9C';
    encoded[offset + 1] = '\x40';
  }
  DecodeResult result = decodeImage(asBytes(encoded));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::tooLarge);
}

// A truncated decode may still succeed, but if it fails the error must be corrupt. The garbled
// file flips bits in every 7th byte from 200 on, and only a successful decode is checked, by its
// width.
TEST(Jpeg, TruncatedOrGarbledDataGivesAnErrorNotACrash) {
  const std::string encoded = encodeJpeg(quadrantBitmap(64, 64));
  for (std::size_t length : {std::size_t(3), std::size_t(20), encoded.size() / 3}) {
    DecodeResult result = decodeImage(asBytes(encoded.substr(0, length)));
    if (!result) {
      EXPECT_TRUE(result.error() == DecodeError::corrupt) << length;
    }
  }
  std::string garbled = encoded;
  for (std::size_t index = 200; index < garbled.size(); index += 7) garbled[index] = char(garbled[index] ^ 0x5A);
  DecodeResult result = decodeImage(asBytes(garbled));
  if (result) {
    EXPECT_EQ(result.bitmap().width, 64);  // libjpeg may paint over bad data
  }
}

// 0x80800000 is alpha 0x80 with red 0x80 already scaled by it. The tolerance of 2 allows for
// rounding through the PNG's straight alpha, while the opaque corner must come back exact.
TEST(Png, RoundTripKeepsPremultipliedAlpha) {
  ui::Bitmap bitmap = quadrantBitmap(40, 40);
  bitmap.pixels[0] = 0x80800000;  // half-transparent red, premultiplied
  const std::string encoded = ui::encodePng(bitmap);
  DecodeResult result = decodeImage(asBytes(encoded));
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.format(), ImageFormat::png);
  EXPECT_TRUE(near(pixelAt(result.bitmap(), 0, 0), 0x80800000, 2)) << std::hex << pixelAt(result.bitmap(), 0, 0);
  EXPECT_EQ(pixelAt(result.bitmap(), 30, 30), kBottomRight);
}

// The bitwise CRC-32 that PNG chunks carry, using the reflected polynomial 0xEDB88320. `0u - (crc
// & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only
// then.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

// Four bytes, most significant first, as PNG lengths and sizes are stored.
std::string bigEndian(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG signature and IHDR claiming the size, with a correct checksum, and nothing else.
std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  // After the width and height come bit depth 8, colour type 6 (RGBA) and zero compression, filter
  // and interlace. That makes 4 + 4 + 5 = 13 data bytes, and the CRC covers the type as well as
  // the data.
  const std::string chunk = "IHDR" + bigEndian(width) + bigEndian(height) + std::string("\x08\x06\0\0\0", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc32(chunk));
}

// 70000 x 10 is only 700,000 pixels yet is refused, so the refusal does not rest on the pixel
// count alone. A 100 x 100 claim gets past the header and then fails as corrupt for want of image
// data.
TEST(Png, HeaderClaimingTooManyPixelsIsRefused) {
  for (auto [width, height] : {std::pair{20000u, 20000u}, std::pair{70000u, 10u}}) {
    DecodeResult result = decodeImage(asBytes(pngHeaderClaiming(width, height)));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), DecodeError::tooLarge) << width << "x" << height << ": " << result.detail();
  }
  DecodeResult acceptable = decodeImage(asBytes(pngHeaderClaiming(100, 100)));
  ASSERT_FALSE(acceptable);  // no image data follows
  EXPECT_EQ(acceptable.error(), DecodeError::corrupt);
}

// A 4 x 3 bitmap in 8-bit run-length form, stored bottom row first: a run of two, a row end,
// three literal pixels, a jump past the right edge, a run that falls outside, the end.
TEST(Bmp, RunLengthRowsJumpsAndEarlyEndLeaveSkippedPixelsClear) {
  // Offset 0x3E (62) is 14 + 40 + 8 palette bytes. The info header gives width 4, height 3 (bottom
  // row first), 8 bits and compression 1, with 2 colours used. The palette entries are BGR plus a
  // spare byte. The data is: 02 01, a run of two blues; 00 00, the row end; 00 03, three literals
  // red, blue, red plus one pad byte; 00 02 01 01, a jump 1 right and 1 up from x 3; 03 00, a run
  // landing past the edge; and 00 01, the end.
  const std::string bmp = std::string("BM") + std::string(8, '\0') + std::string("\x3E\0\0\0", 4) +
                          std::string("\x28\0\0\0\x04\0\0\0\x03\0\0\0\x01\0\x08\0\x01\0\0\0", 20) +
                          std::string(12, '\0') + std::string("\x02\0\0\0\0\0\0\0", 8) +
                          std::string("\0\0\xFF\0\xFF\0\0\0", 8) +  // palette: red, blue
                          std::string("\x02\x01\0\0" "\0\x03\0\x01\0\0" "\0\x02\x01\x01" "\x03\0" "\0\x01", 18);
  DecodeResult result = decodeImage(asBytes(bmp));
  ASSERT_TRUE(result) << result.detail();
  EXPECT_EQ(result.format(), ImageFormat::bmp);
  const ui::Bitmap& bitmap = result.bitmap();
  ASSERT_EQ(bitmap.width, 4);
  ASSERT_EQ(bitmap.height, 3);
  // Pixels that no code ever writes must stay fully clear.
  constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kClear = 0;
  const std::uint32_t expected[3][4] = {{kClear, kClear, kClear, kClear},  // top: only the jump's landing row
                                        {kRed, kBlue, kRed, kClear},
                                        {kBlue, kBlue, kClear, kClear}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(bitmap, x, y), expected[y][x]) << x << ", " << y;
  }
}

// The format is judged by content, not by the name: a text file named .jpg and an empty .png both
// give unknownFormat.
TEST(Files, MissingFileAndNonImagesGiveTypedErrors) {
  EXPECT_EQ(decodeImageFile("/nonexistent/purrcast/photo.jpg").error(), DecodeError::unreadable);
  TemporaryFile text("notes.jpg");
  std::ofstream(text.path()) << "this is not a picture, whatever its name says";
  EXPECT_EQ(decodeImageFile(text.path()).error(), DecodeError::unknownFormat);
  TemporaryFile empty("empty.png");
  // Opening the stream creates the empty file.
  std::ofstream(empty.path()).flush();
  EXPECT_EQ(decodeImageFile(empty.path()).error(), DecodeError::unknownFormat);
}

// A 64 x 64 JPEG is well over 100 bytes, so the file is refused as tooLarge instead of being read.
TEST(Files, OverlongFileIsNotRead) {
  TemporaryFile file("long.jpg");
  ASSERT_TRUE(writeJpeg(file.path(), quadrantBitmap(64, 64)));
  DecodeOptions options;
  options.maximumFileBytes = 100;
  EXPECT_EQ(decodeImageFile(file.path(), options).error(), DecodeError::tooLarge);
}

}  // namespace
}  // namespace purrcast::images
