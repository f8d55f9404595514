/*
 * Tests writeContactSheet by decoding the PNG it writes, through cairo, into row-major 32-bit
 * pixels. One test compares the scale-2 sheet with a recorded golden, allowing small channel
 * differences, and records a new golden when PURRCAST_RECORD_GOLDENS is 1. Another checks that the
 * opaque pixels of "sunny" and its twin land exactly in their tiles. Others check rejected scales
 * and paths, check that naming pictures shrinks the sheet, and leave review sheets in the output
 * folder.
 */
#include "artwork/contact_sheet.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace purrcast::artwork {
namespace {

// Decoded sheet: one 32-bit cairo pixel per entry, alpha in the top byte, rows packed without
// stride padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// cairo's read callback fails unless the full requested length was read, so truncated PNG bytes
// give an error surface.
cairo_status_t readFromStream(void* closure, unsigned char* data, unsigned int length) {
  auto* in = static_cast<std::istream*>(closure);
  in->read(reinterpret_cast<char*>(data), length);
  return in->gcount() == static_cast<std::streamsize>(length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_READ_ERROR;
}

std::optional<Image> decodePng(const std::string& bytes) {
  std::istringstream in(bytes);
  // cairo hands back an error surface rather than null, so the status is checked and the surface
  // destroyed on both paths.
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readFromStream, &in);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // cairo requires a flush before its image data is read directly.
  cairo_surface_flush(surface);
  Image image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y) {
    // Rows start stride bytes apart, which may exceed width times 4, so each row is copied on its
    // own.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    image.pixels.insert(image.pixels.end(), row, row + image.width);
  }
  cairo_surface_destroy(surface);
  return image;
}

// Share of pixels whose channels differ by more than 8 of 255 (labels may shift with fonts).
double differingShare(const Image& a, const Image& b) {
  int differing = 0;
  for (std::size_t index = 0; index < a.pixels.size(); ++index) {
    // All four bytes are checked, alpha included; the first byte off by more than 8 counts the
    // pixel once and stops.
    for (int shift : {0, 8, 16, 24}) {
      const int left = static_cast<int>((a.pixels[index] >> shift) & 0xff);
      const int right = static_cast<int>((b.pixels[index] >> shift) & 0xff);
      if (std::abs(left - right) > 8) {
        ++differing;
        break;
      }
    }
  }
  // For example, 30 differing pixels out of 10,000 give 0.003, above the 0.002 allowed below.
  return static_cast<double>(differing) / static_cast<double>(a.pixels.size());
}

std::string sheetBytes(int scale) {
  std::ostringstream out;
  // EXPECT rather than ASSERT, because a gtest ASSERT cannot return from a function that returns a
  // value.
  EXPECT_TRUE(writeContactSheet(out, artworkCatalogue(), scale));
  return out.str();
}

TEST(ContactSheet, MatchesTheRecordedGolden) {
  const std::string golden = std::string(PURRCAST_ARTWORK_GOLDENS) + "/contact_sheet_x2.png";
  const std::string bytes = sheetBytes(2);
  const char* record = std::getenv("PURRCAST_RECORD_GOLDENS");
  // Recording writes the golden and skips, so a recording run never fails on the comparison.
  if (record && std::string(record) == "1") {
    std::filesystem::create_directories(PURRCAST_ARTWORK_GOLDENS);
    std::ofstream(golden, std::ios::binary) << bytes;
    GTEST_SKIP() << "recorded " << golden;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "no golden at " << golden << "; record with PURRCAST_RECORD_GOLDENS=1";
  std::ostringstream expected;
  expected << in.rdbuf();
  // Compared as decoded pixels, so differences in PNG encoding alone do not fail the test.
  const auto want = decodePng(expected.str());
  const auto got = decodePng(bytes);
  ASSERT_TRUE(want && got);
  ASSERT_EQ(got->width, want->width);
  ASSERT_EQ(got->height, want->height);
  const std::string actualPath = std::string(PURRCAST_ARTWORK_OUTPUT) + "/contact_sheet_x2.actual.png";
  const double share = differingShare(*got, *want);
  // The actual sheet is saved only when the comparison fails, for inspection beside the golden.
  if (share > 0.002) std::ofstream(actualPath, std::ios::binary) << bytes;
  EXPECT_LE(share, 0.002) << "contact sheet differs from the golden; see " << actualPath;
}

TEST(ContactSheet, DrawsThePictureOnTheLightTileAndItsTwinOnTheDarkOne) {
  // One 24-pixel picture at scale 1: tiles are 32 wide (4 pixels of padding a side), 10 apart,
  // starting 10 from the corner.
  std::ostringstream out;
  ASSERT_TRUE(writeContactSheet(out, artworkCatalogue(), 1, {"sunny"}));
  const auto sheet = decodePng(out.str());
  ASSERT_TRUE(sheet);
  const struct {
    const char* name;
    int left;
  } tiles[] = {{"sunny", 14}, {"sunny-white", 56}};
  for (const auto& tile : tiles) {
    const auto picture = artworkCatalogue().find(tile.name);
    ASSERT_TRUE(picture);
    int compared = 0;
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const std::uint32_t expected = picture->pixels[static_cast<std::size_t>(y * picture->width + x)];
        // Partly transparent pixels are blended with the tile background, so only fully opaque
        // ones can be compared exactly.
        if ((expected >> 24) != 0xff) continue;  // opaque pixels show exactly
        const std::uint32_t actual =
            sheet->pixels[static_cast<std::size_t>((14 + y) * sheet->width + tile.left + x)];
        ASSERT_EQ(actual, expected) << tile.name << " at " << x << "," << y;
        ++compared;
      }
    }
    // Keeps the test from passing when almost nothing was compared.
    EXPECT_GT(compared, 100) << tile.name;
  }
}

TEST(ContactSheet, RefusesScalesOutOfRangeAndUnwritablePaths) {
  std::ostringstream out;
  // Scales 0 and 17 are refused, and the stream stays empty.
  EXPECT_FALSE(writeContactSheet(out, artworkCatalogue(), 0));
  EXPECT_FALSE(writeContactSheet(out, artworkCatalogue(), 17));
  EXPECT_TRUE(out.str().empty());
  // The path overload returns false when the file cannot be written.
  EXPECT_FALSE(writeContactSheet("/nonexistent-directory/sheet.png", artworkCatalogue(), 1));
}

TEST(ContactSheet, WritesReviewSheetsBesideTheTests) {
  // Not a check: leaves sheets at 1x and widget size for people to look at, and the pictures
  // named by PURRCAST_REVIEW_ASSETS (comma-separated) large.
  for (int scale : {1, 6}) {
    const std::string path =
        std::string(PURRCAST_ARTWORK_OUTPUT) + "/contact_sheet_x" + std::to_string(scale) + ".png";
    EXPECT_TRUE(writeContactSheet(path, artworkCatalogue(), scale)) << path;
  }
  if (const char* review = std::getenv("PURRCAST_REVIEW_ASSETS")) {
    std::vector<std::string> names;
    std::stringstream list(review);
    // Splits on commas; two adjacent commas give an empty name.
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    EXPECT_TRUE(writeContactSheet(std::string(PURRCAST_ARTWORK_OUTPUT) + "/review.png", artworkCatalogue(), 10, names));
  }
}

TEST(ContactSheet, ShowsOnlyTheNamedPictures) {
  const auto all = decodePng(sheetBytes(1));
  std::ostringstream out;
  ASSERT_TRUE(writeContactSheet(out, artworkCatalogue(), 1, {"sunny", "fang"}));
  const auto two = decodePng(out.str());
  ASSERT_TRUE(all && two);
  // Two pictures give a sheet smaller in both directions than the full catalogue.
  EXPECT_LT(two->height, all->height);
  EXPECT_LT(two->width, all->width);
}

}  // namespace
}  // namespace purrcast::artwork
