// Photo files as a user's disk may hold them: cut short, a decompression bomb, empty, or a
// directory where the file should be. Each is a typed error (or a widget-sized picture), never a
// crash or an allocation the size of the claim.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "images/image_decoding.h"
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
