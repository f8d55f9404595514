#pragma once
// Camera-sized test photos for the benchmarks.
#include <filesystem>

namespace purrcast::bench {

// A JPEG of smooth gradients with sensor-like noise (quality 85): it compresses like a photo,
// not like a flat test card. False when it could not be written.
bool writeCameraJpeg(const std::filesystem::path& path, int width, int height);

}  // namespace purrcast::bench
