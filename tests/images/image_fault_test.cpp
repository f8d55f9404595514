// Photo files as a user's disk may hold them: cut short, a decompression bomb, empty, or a
// directory where the file should be. Each is a typed error (or a widget-sized picture), never a
// crash or an allocation the size of the claim.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <chrono>
#include <future>

#include "images/image_decoding.h"
#include "images/jpeg_encoder.h"
#include "images/picture_writers.h"
#include "toolkit/render.h"
#include "tests/images/test_pictures.h"

namespace purrcast::images {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string bigEndian(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(libdeflate_crc32(0, body.data(), body.size()));
  return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc);
}

// A greyscale PNG of the given size whose rows are all zero: megabytes of pixels in kilobytes.
std::string zeroPng(std::uint32_t width, std::uint32_t height, bool withData) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += pngChunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x00\0\0\0", 5));
  if (withData) {
    const std::vector<std::uint8_t> raw(static_cast<std::size_t>(height) * (width + 1), 0);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
    std::string compressed(libdeflate_zlib_compress_bound(compressor, raw.size()), '\0');
    compressed.resize(libdeflate_zlib_compress(compressor, raw.data(), raw.size(), compressed.data(), compressed.size()));
    libdeflate_free_compressor(compressor);
    png += pngChunk("IDAT", compressed);
  }
  return png + pngChunk("IEND", "");
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::random_device device;
    path_ = std::filesystem::temp_directory_path() /
            ("purrcast-photo-faults-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(PhotoFaults, HeaderClaimingTenBillionPixelsIsRefusedUnread) {
  const DecodeResult result = decodeImage(bytesOf(zeroPng(100'000, 100'000, false)));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::tooLarge) << result.detail();
}

TEST(PhotoFaults, DecompressionBombWithinTheSideLimitsIsShrunkOrRefused) {
  // 8000 x 8000 zero pixels: 64 MB once inflated, well under 100 kB as a file.
  const std::string bomb = zeroPng(8000, 8000, true);
  ASSERT_LT(bomb.size(), 200'000u);
  const DecodeOptions options;
  const DecodeResult result = decodeImage(bytesOf(bomb), options);
  if (result) {
    EXPECT_LE(std::int64_t{result.bitmap().width} * result.bitmap().height, options.maximumOutputPixels);
  } else {
    EXPECT_EQ(result.error(), DecodeError::tooLarge) << result.detail();
  }
}

TEST(PhotoFaults, TruncatedFilesOfEveryFormatGiveErrors) {
  const std::vector<std::string> wholes = {ui::encodePng(testing::quadrantBitmap(48, 32)), zeroPng(300, 200, true)};
  ScratchDirectory directory;
  for (const std::string& whole : wholes) {
    for (std::size_t length : {std::size_t{1}, std::size_t{8}, std::size_t{16}, std::size_t{33}, whole.size() / 2,
                               whole.size() - 13}) {
      SCOPED_TRACE(length);
      const auto file = directory.path() / "cut.png";
      std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
      const DecodeResult result = decodeImageFile(file);
      EXPECT_FALSE(result);
      EXPECT_NE(result.error(), DecodeError::tooLarge);
    }
  }
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each format's file, written whole by the picture writers.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> wholeFilesOfEveryFormat() {
  const int width = 96, height = 64;
  const auto rows = images::cameraPicture(width, height);
  ScratchDirectory directory;
  const auto written = [&](const std::string& name, const std::function<bool(const std::filesystem::path&)>& write) {
    const auto path = directory.path() / name;
    EXPECT_TRUE(write(path)) << name;
    return std::pair{name, readAll(path)};
  };
  return {
      written("plain.gif", [&](const auto& path) { return writeGif(path, width, height, rows); }),
      written("interlaced.gif", [&](const auto& path) { return writeGif(path, width, height, rows, {.interlaced = true}); }),
      written("strips.tif", [&](const auto& path) { return writeTiff(path, width, height, rows); }),
      written("tiles.tif", [&](const auto& path) { return writeTiff(path, width, height, rows, {.tileSize = 32}); }),
      written("24.bmp", [&](const auto& path) { return writeBmp(path, width, height, rows); }),
      written("32.bmp", [&](const auto& path) { return writeBmp(path, width, height, rows, {.bitsPerPixel = 32}); }),
      written("interlaced.png", [&](const auto& path) { return writePng(path, width, height, rows, {.interlaced = true}); }),
      {"lossy.webp", encodeWebp(width, height, rows)},
      {"lossless.webp", encodeWebp(width, height, rows, {.lossless = true})},
      {"single.heic", encodeHeic(width, height, rows)},
      {"grid.heic", encodeHeic(width, height, rows, {.gridTile = 32})},
  };
}

TEST(PhotoFaults, CutFilesOfTheOtherFormatsAreCorruptNeverShownHalfDrawn) {
  for (const auto& [name, whole] : wholeFilesOfEveryFormat()) {
    ASSERT_FALSE(whole.empty()) << name;
    for (std::size_t length : {std::size_t{1}, std::size_t{8}, std::size_t{16}, std::size_t{33}, whole.size() / 2,
                               whole.size() - 13}) {
      SCOPED_TRACE(name + " cut to " + std::to_string(length));
      DecodeOptions options;
      options.maximumDecoderBytes = 30'000;  // a lossless WebP whole, but HEIC grids through the tile reader
      const DecodeResult result = decodeImage(std::span<const std::uint8_t>(whole.data(), length), options);
      EXPECT_FALSE(result);
      EXPECT_NE(result.error(), DecodeError::tooLarge) << result.detail();
    }
  }
}

// A JPEG cut short: libjpeg paints the missing rows grey. Shown when nearly all of it arrived
// (or, for a progressive one, once its coarse first scans are complete); refused otherwise.
TEST(PhotoFaults, CutJpegShowsOnlyWhenMostOfThePictureArrived) {
  const int width = 480, height = 480;
  ScratchDirectory directory;
  const auto rows = images::cameraPicture(width, height);
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  const auto rgbRows = [&](int y, std::uint8_t* rgb) {
    rows(y, rgba.data());
    for (int x = 0; x < width; ++x) std::copy_n(&rgba[std::size_t(x) * 4], 3, rgb + x * 3);
  };
  for (const bool progressive : {false, true}) {
    const auto path = directory.path() / "whole.jpg";
    ASSERT_TRUE(writeJpeg(path, width, height, rgbRows, JpegEncoding{.quality = 90, .progressive = progressive}));
    const std::vector<std::uint8_t> whole = readAll(path);
    const struct {
      double kept;
      bool shown;
    } cases[] = {{0.98, true}, {0.5, progressive}, {0.1, progressive}, {0.01, false}};
    for (const auto& test : cases) {
      for (const std::size_t allowance : {std::size_t{16} << 20, std::size_t{64} << 10}) {  // libjpeg, then the DC reader
        if (!progressive && allowance < 16u << 20) continue;
        SCOPED_TRACE((progressive ? "progressive, " : "baseline, ") + std::to_string(test.kept) + " kept, allowance " +
                     std::to_string(allowance));
        DecodeOptions options;
        options.maximumDecoderBytes = allowance;
        const std::size_t length = std::size_t(double(whole.size()) * test.kept);
        const DecodeResult result = decodeImage(std::span<const std::uint8_t>(whole.data(), length), options);
        EXPECT_EQ(bool(result), test.shown) << result.detail() << " / " << result.summary().source;
        if (!result) {
          EXPECT_EQ(result.error(), DecodeError::corrupt);
          // (1 % of the file ends before the picture data starts.)
          if (test.kept >= 0.1) {
            EXPECT_NE(result.detail().find("the file ends after"), std::string::npos) << result.detail();
          }
        }
      }
    }
  }
}

TEST(PhotoFaults, BombsOfEveryFormatAreRefusedBeforeDecoding) {
  ScratchDirectory directory;
  // Headers claiming more than 250 megapixels (or a side past 65,535) with hardly any data.
  std::string gif = std::string("GIF89a") + "\xFF\xFF\xFF\xFF" + std::string("\x00\x00\x00", 3) + "," +
                    std::string("\0\0\0\0", 4) + "\xFF\xFF\xFF\xFF" + std::string("\x80", 1) + std::string(400, '\0');
  std::string bmp("BM", 2);
  bmp += std::string(12, '\0') + std::string("\x28\0\0\0", 4) + std::string("\x70\x11\x01\0", 4) +
         std::string("\x70\x11\x01\0", 4) + std::string("\x01\0\x18\0", 4) + std::string(400, '\0');
  const auto tiffPath = directory.path() / "bomb.tif";
  // A real TIFF header and directory, claiming 100,000 x 100,000 pixels.
  ASSERT_TRUE(writeTiff(tiffPath, 4, 4, images::cameraPicture(4, 4)));
  std::vector<std::uint8_t> tiff = readAll(tiffPath);
  for (std::size_t offset = 8; offset + 12 <= tiff.size(); ++offset) {
    const std::uint16_t tag = std::uint16_t(tiff[offset] | tiff[offset + 1] << 8);
    if ((tag == 256 || tag == 257) && tiff[offset + 2] == 3 && tiff[offset + 8] == 4) {  // width/length as SHORT 4
      tiff[offset + 2] = 4;                                                              // now LONG
      tiff[offset + 8] = 0xA0, tiff[offset + 9] = 0x86, tiff[offset + 10] = 0x01;      // 100,000
    }
  }
  const std::vector<std::uint8_t> heic = encodeHeic(64, 64, images::cameraPicture(64, 64), {.gridTile = 32});
  std::vector<std::uint8_t> heicBomb;
  {
    // The same tiles claimed as a 20,000 x 20,000 grid.
    heicBomb = heic;
    const std::string needle("\0\0\x01\x01\0\x40\0\x40", 8);  // grid: 2 x 2 tiles, 64 x 64
    const auto found = std::search(heicBomb.begin(), heicBomb.end(), needle.begin(), needle.end());
    ASSERT_NE(found, heicBomb.end());
    found[4] = 0x4E, found[5] = 0x20, found[6] = 0x4E, found[7] = 0x20;
  }
  // A grid of 2,048 tiles of 8 x 8 pixels: a bomb in time (each tile starts a decoder), not size.
  const std::vector<std::uint8_t> manyTiles = encodeHeic(512, 256, images::cameraPicture(512, 256), {.gridTile = 8, .distinctTiles = 1});
  const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> bombs = {
      {"gif", {gif.begin(), gif.end()}}, {"bmp", {bmp.begin(), bmp.end()}}, {"tiff", tiff}, {"heic grid", heicBomb},
      {"heic tiles", manyTiles}};
  for (const auto& [name, bytes] : bombs) {
    SCOPED_TRACE(name);
    DecodeOptions options;
    options.maximumDecoderBytes = 1u << 20;  // HEIC: a grid of 20,000 x 20,000 is not decoded whole
    const DecodeResult result = decodeImage(bytes, options);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), DecodeError::tooLarge) << result.detail();
  }
}

// libheif reads a meta box leniently (an association table claiming more entries than it holds
// is read as far as it goes) and would then build a grid by its own description, whatever size
// that claims. A container the decoder cannot follow itself is refused before libheif decodes.
TEST(PhotoFaults, HeicContainerTheDecoderCannotFollowIsRefused) {
  std::vector<std::uint8_t> heic = encodeHeic(64, 64, images::cameraPicture(64, 64), {.gridTile = 32});
  const std::string table = "ipma";
  const auto found = std::search(heic.begin(), heic.end(), table.begin(), table.end(),
                                 [](std::uint8_t byte, char letter) { return byte == std::uint8_t(letter); });
  ASSERT_NE(found, heic.end());
  found[11] = 0x85;  // entry count: 133 of the 5 there are
  const std::string grid("\0\0\x01\x01\0\x40\0\x40", 8);  // 2 x 2 tiles, 64 x 64
  const auto description = std::search(heic.begin(), heic.end(), grid.begin(), grid.end(),
                                        [](std::uint8_t byte, char letter) { return byte == std::uint8_t(letter); });
  ASSERT_NE(description, heic.end());
  description[4] = 0x07, description[6] = 0x07;  // 1,856 x 1,856: more than 1 MB whole
  DecodeOptions options;
  options.maximumDecoderBytes = 1u << 20;
  const DecodeResult result = decodeImage(heic, options);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::corrupt) << result.detail();
  EXPECT_NE(result.detail().find("container"), std::string::npos) << result.detail();
}

TEST(PhotoFaults, FifoWhereThePhotoShouldBeIsRefusedWithoutWaiting) {
  ScratchDirectory directory;
  const auto fifo = directory.path() / "photo.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer ever opens the FIFO: a blocking open or read would never return.
  auto decoding = std::async(std::launch::async, [&] { return decodeImageFile(fifo); });
  ASSERT_EQ(decoding.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const DecodeResult result = decoding.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::unreadable);
  EXPECT_NE(result.detail().find("not a regular file"), std::string::npos) << result.detail();
}

TEST(PhotoFaults, DirectoryWhereThePhotoShouldBeIsUnreadable) {
  ScratchDirectory directory;
  const auto photo = directory.path() / "photo.jpg";
  std::filesystem::create_directories(photo);
  const DecodeResult result = decodeImageFile(photo);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DecodeError::unreadable) << result.detail();
}

}  // namespace
}  // namespace purrcast::images
