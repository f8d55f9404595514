#include "bench/camera_photo.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "images/jpeg_encoder.h"

namespace purrcast::bench {

bool writeCameraJpeg(const std::filesystem::path& path, int width, int height) {
  std::minstd_rand noise(7);
  return images::writeJpeg(path, width, height, [&](int y, std::uint8_t* rgb) {
    for (int x = 0; x < width; ++x) {
      const int grain = static_cast<int>(noise() % 17) - 8;
      rgb[x * 3] = static_cast<std::uint8_t>(std::clamp(120 + 100 * x / width + grain, 0, 255));
      rgb[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(90 + 120 * y / height + grain, 0, 255));
      rgb[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(160 - 60 * (x + y) / (width + height) + grain, 0, 255));
    }
  }, images::JpegEncoding{.quality = 85});
}

}  // namespace purrcast::bench
