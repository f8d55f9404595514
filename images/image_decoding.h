#pragma once
// Photo decoding for widgets: PNG, JPEG, WebP and HEIC decoded straight to the size a widget can
// show, never at camera resolution. A widget process lives under a memory limit of about 30 MB, so
// a 48-megapixel photo is shrunk while it is read (JPEG with its scaled decoding) and the whole
// full-size picture is never held. EXIF orientation is applied; headers that claim absurd sizes
// are refused before anything is allocated.
//
//   images::DecodeResult photo = images::decodeImageFile(path);
//   if (photo) useBitmap(photo.takeBitmap());  // premultiplied ARGB32, upright
//   else report(photo.error(), photo.detail());
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/bitmap.h"

namespace purrcast::images {

enum class ImageFormat { unknown, png, jpeg, webp, heif };
std::string_view formatName(ImageFormat format);

// The format the first bytes announce (at least 12 bytes are needed to tell them all apart).
ImageFormat sniffFormat(std::span<const std::uint8_t> leadingBytes);

enum class DecodeError {
  unreadable,     // the file is missing or cannot be read
  unknownFormat,  // not one of the formats above
  unsupported,    // a known format this build cannot decode (HEIC without libheif, animation...)
  corrupt,        // the decoder rejected the data
  tooLarge,       // the header claims more pixels than any photo should have
};
std::string_view errorName(DecodeError error);

struct DecodeOptions {
  // The result covers this size (pixels) when the photo is big enough: the largest widget at 3x.
  int coverWidth = 1014;
  int coverHeight = 1062;
  // Photos wider or taller than every widget lose only what no widget shows: the centre crop to
  // this range of aspect ratios (width / height) is kept. 0 keeps the whole picture.
  double minimumAspect = 0;
  double maximumAspect = 0;
  // The result never exceeds this many pixels; a larger cover is shrunk uniformly to fit.
  std::int64_t maximumOutputPixels = 1'615'000;
  // Refused before decoding: more pixels than this, or a side longer than this.
  std::int64_t maximumSourcePixels = 100'000'000;
  int maximumSourceSide = 30'000;
  // Working memory a decoder may take besides the result (progressive JPEGs keep every
  // coefficient of the picture); beyond it the photo is refused as too large.
  std::size_t maximumDecoderBytes = 20u << 20;
  // Files longer than this are not read at all.
  std::uintmax_t maximumFileBytes = 64u << 20;
};

// A decoded, upright bitmap, or why there is none.
class DecodeResult {
 public:
  static DecodeResult success(ui::Bitmap bitmap, ImageFormat format);
  static DecodeResult failure(DecodeError error, std::string detail, ImageFormat format = ImageFormat::unknown);

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const ui::Bitmap& bitmap() const { return bitmap_; }
  ui::Bitmap takeBitmap() { return std::move(bitmap_); }
  // Meaningful only when !ok().
  DecodeError error() const { return error_.value_or(DecodeError::corrupt); }
  const std::string& detail() const { return detail_; }
  ImageFormat format() const { return format_; }

 private:
  ui::Bitmap bitmap_;
  std::optional<DecodeError> error_;
  std::string detail_;
  ImageFormat format_ = ImageFormat::unknown;
};

// Decodes a file, reading it as a stream where the format allows (JPEG, PNG).
DecodeResult decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options = {});
// Decodes bytes already in memory.
DecodeResult decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Whether this build decodes the format (HEIC and WebP depend on optional libraries).
bool canDecode(ImageFormat format);

}  // namespace purrcast::images
