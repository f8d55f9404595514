#pragma once
// Pictures made by the tests: quadrant-coloured bitmaps whose colours say where each corner went.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "toolkit/bitmap.h"

namespace purrcast::images::testing {

// Opaque colours of the four quadrants (top-left red, top-right green, bottom-left blue,
// bottom-right white), as ARGB words.
inline constexpr std::uint32_t kTopLeft = 0xFFFF0000;
inline constexpr std::uint32_t kTopRight = 0xFF00FF00;
inline constexpr std::uint32_t kBottomLeft = 0xFF0000FF;
inline constexpr std::uint32_t kBottomRight = 0xFFFFFFFF;

inline std::uint32_t quadrantColour(int x, int y, int width, int height) {
  const bool left = x < width / 2;
  const bool top = y < height / 2;
  return top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
}

inline ui::Bitmap quadrantBitmap(int width, int height) {
  ui::Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = quadrantColour(x, y, width, height);
  }
  return bitmap;
}

// The quadrant picture as RGBA rows for the picture writers.
inline std::function<void(int, std::uint8_t*)> quadrantRows(int width, int height) {
  return [width, height](int y, std::uint8_t* rgba) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = quadrantColour(x, y, width, height);
      std::uint8_t* pixel = rgba + std::size_t(x) * 4;
      pixel[0] = std::uint8_t(colour >> 16), pixel[1] = std::uint8_t(colour >> 8), pixel[2] = std::uint8_t(colour);
      pixel[3] = 255;
    }
  };
}

// A file name in a directory of its own, removed with it.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name) {
    std::random_device device;
    directory_ = std::filesystem::temp_directory_path() /
                 ("purrcast-images-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(directory_);
    path_ = directory_ / name;
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path directory_, path_;
};

inline std::uint32_t pixelAt(const ui::Bitmap& bitmap, int x, int y) {
  return bitmap.pixels[std::size_t(y) * std::size_t(bitmap.width) + std::size_t(x)];
}

// Whether two ARGB words are within `tolerance` on every channel (JPEG is lossy).
inline bool near(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (difference > tolerance || difference < -tolerance) return false;
  }
  return true;
}

}  // namespace purrcast::images::testing
