#pragma once
// JPEG writing through libjpeg-turbo, row by row so very large pictures (tests, benchmarks, the
// demo photos) never sit whole in memory; optionally with an EXIF orientation marker.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"

namespace purrcast::images {

// Fills row y (width x 3 bytes of RGB).
using RgbRowSource = std::function<void(int y, std::uint8_t* rgb)>;

struct JpegEncoding {
  int quality = 88;
  int exifOrientation = 0;  // 1 to 8 writes an EXIF APP1 marker with that orientation; 0 none
  bool progressive = false;
};

// An EXIF APP1 payload ("Exif\0\0" then a minimal little-endian TIFF) holding only the orientation.
std::vector<std::uint8_t> orientationMarker(int orientation);

// False when the file cannot be written.
bool writeJpeg(const std::filesystem::path& path, int width, int height, const RgbRowSource& rows,
               const JpegEncoding& encoding = {});
// The bitmap over black (premultiplied colour as it stands).
bool writeJpeg(const std::filesystem::path& path, const ui::Bitmap& bitmap, const JpegEncoding& encoding = {});
// The same, as bytes in memory; empty on failure.
std::string encodeJpeg(const ui::Bitmap& bitmap, const JpegEncoding& encoding = {});

}  // namespace purrcast::images
