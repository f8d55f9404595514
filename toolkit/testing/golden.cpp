/*
 * Compares rendered bitmaps against PNG golden files for tests. When PURRCAST_RECORD_GOLDENS is
 * exactly "1", matchesGolden writes the image as the new golden and passes. Otherwise it reads the
 * golden and compares it pixel by pixel within a tolerance. On failure it writes the actual image,
 * and also a diff image when the sizes agree, into a failures directory beside the golden.
 */
#include "toolkit/testing/golden.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace purrcast::ui::testing {

bool recordingGoldens() {
  const char* value = std::getenv("PURRCAST_RECORD_GOLDENS");
  return value != nullptr && std::string(value) == "1";
}

// A file that cannot be read gives an empty bitmap, which matchesGolden reports as a missing
// golden.
Bitmap readPng(const std::filesystem::path& path) {
  Bitmap bitmap;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_t* argb = surface;
    // PNGs without alpha load in another format; painting them onto a new ARGB32 surface gives the
    // same word layout the renderer produces.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
      argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                        cairo_image_surface_get_height(surface));
      cairo_t* cairo = cairo_create(argb);
      cairo_set_source_surface(cairo, surface, 0, 0);
      cairo_paint(cairo);
      cairo_destroy(cairo);
    }
    // Flushing makes any pending drawing visible in the raw data read below.
    cairo_surface_flush(argb);
    bitmap.width = cairo_image_surface_get_width(argb);
    bitmap.height = cairo_image_surface_get_height(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
    // Rows are copied one at a time because the stride can be longer than width × 4 bytes.
    for (int y = 0; y < bitmap.height; ++y) {
      std::copy_n(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), bitmap.width,
                  bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width);
    }
    if (argb != surface) cairo_surface_destroy(argb);
  }
  cairo_surface_destroy(surface);
  return bitmap;
}

bool writePng(const Bitmap& bitmap, const std::filesystem::path& path) {
  const std::string bytes = encodePng(bitmap);
  if (bytes.empty()) return false;
  std::error_code ignored;
  // A failure to create the directory is ignored here and shows up as a failed stream below.
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

::testing::AssertionResult matchesGolden(const RenderedImage& image, const std::filesystem::path& goldenPath,
                                         GoldenTolerance tolerance) {
  if (recordingGoldens()) {
    if (!writePng(image.bitmap, goldenPath)) {
      return ::testing::AssertionFailure() << "could not record the golden " << goldenPath;
    }
    return ::testing::AssertionSuccess() << "recorded " << goldenPath;
  }
  const Bitmap golden = readPng(goldenPath);
  if (golden.empty()) {
    return ::testing::AssertionFailure() << "no golden at " << goldenPath
                                         << "; record it with PURRCAST_RECORD_GOLDENS=1 and look at it";
  }
  const std::filesystem::path failures = goldenPath.parent_path() / "failures";
  const std::string stem = goldenPath.stem().string();
  // On a size mismatch only the actual image is written, since no per-pixel diff can be made.
  if (golden.width != image.bitmap.width || golden.height != image.bitmap.height) {
    writePng(image.bitmap, failures / (stem + "-actual.png"));
    return ::testing::AssertionFailure() << "size " << image.bitmap.width << "x" << image.bitmap.height
                                         << " differs from the golden's " << golden.width << "x" << golden.height
                                         << " (" << goldenPath << ")";
  }
  Bitmap diff;
  diff.width = golden.width;
  diff.height = golden.height;
  diff.pixels.resize(golden.pixels.size());
  std::size_t matching = 0;
  int worst = 0;
  for (std::size_t i = 0; i < golden.pixels.size(); ++i) {
    const std::uint32_t a = golden.pixels[i];
    const std::uint32_t b = image.bitmap.pixels[i];
    int difference = 0;
    // The difference is the largest over the four bytes, alpha included: golden 0xFF102030 against
    // 0xFF102332 differs by 3 in one byte and 2 in another, so it counts as 3.
    for (int shift = 0; shift < 32; shift += 8) {
      difference = std::max(difference, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    worst = std::max(worst, difference);
    if (difference <= tolerance.channelDifference) {
      ++matching;
      // Matching pixels show faintly, mismatches in red.
      const std::uint32_t grey = (((b >> 8) & 0xFF) / 4) & 0xFF;
      diff.pixels[i] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    } else {
      diff.pixels[i] = 0xFFFF0000u;
    }
  }
  // golden is not empty here, so the division is by at least one pixel.
  const double fraction = static_cast<double>(matching) / static_cast<double>(golden.pixels.size());
  if (fraction >= tolerance.minimumMatchingFraction) return ::testing::AssertionSuccess();
  writePng(image.bitmap, failures / (stem + "-actual.png"));
  writePng(diff, failures / (stem + "-diff.png"));
  std::ostringstream message;
  message << goldenPath << ": " << (fraction * 100) << "% of pixels match (need "
          << (tolerance.minimumMatchingFraction * 100) << "%), largest channel difference " << worst
          << "; actual and diff images in " << failures;
  return ::testing::AssertionFailure() << message.str();
}

void expectMatchesGolden(const RenderedImage& image, const std::filesystem::path& goldenPath, GoldenTolerance tolerance) {
  EXPECT_TRUE(matchesGolden(image, goldenPath, tolerance));
}

}  // namespace purrcast::ui::testing
