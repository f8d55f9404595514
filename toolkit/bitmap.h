#pragma once
// Decoded pictures and the by-name picture catalogue the toolkit draws from.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace purrcast::ui {

// Pixels are premultiplied ARGB in native-endian 32-bit words, row after row without padding:
// the layout of Cairo's ARGB32 format, so a bitmap draws without conversion.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
};

using SharedBitmap = std::shared_ptr<const Bitmap>;

// Looks pictures up by asset name. A name it does not hold gives nullptr (the view draws nothing).
class ImageCatalogue {
 public:
  virtual ~ImageCatalogue() = default;
  virtual SharedBitmap find(std::string_view name) const = 0;
};

}  // namespace purrcast::ui
