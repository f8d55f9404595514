#pragma once
// Camera-sized test photos in every format the widgets decode, written at run time (never kept
// in the repository): what the render-memory command and the photo benchmarks feed the widgets.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace purrcast::bench {

struct CameraPhoto {
  std::string name;  // a file name, e.g. "heic-grid-48mp.heic"
  std::function<bool(const std::filesystem::path&)> write;
};

// Baseline and progressive JPEG, HEIC grids as phones write them (12 and 48 megapixels, turned a
// quarter like a portrait photo) and a small single-picture HEIC, PNG (plain, interlaced, 16-bit
// with alpha, palette), WebP (lossy; lossless and with alpha at the largest size they decode
// within a widget's memory), GIF (plain and interlaced), TIFF (strips, tiles, one big strip) and
// BMP: 12 megapixels, and 48 for the formats phones or cameras write at that size; and a
// 99-megapixel lossy WebP.
const std::vector<CameraPhoto>& cameraPhotos();

// A JPEG of smooth gradients with sensor-like noise (quality 85): it compresses like a photo,
// not like a flat test card. False when it could not be written.
bool writeCameraJpeg(const std::filesystem::path& path, int width, int height, bool progressive = false);

}  // namespace purrcast::bench
