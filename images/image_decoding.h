#pragma once
// Photo decoding for widgets: JPEG, PNG, HEIC, WebP, GIF, TIFF and BMP decoded straight to the
// size a widget can show, never at camera resolution. A widget process lives under a memory limit
// of about 30 MB, so pictures are streamed through a shrinking writer (rows, or HEIC and TIFF
// tiles one at a time) and the whole full-size picture is never held. Where a format cannot be
// decoded whole within that memory, a smaller picture the file itself holds is decoded instead
// (the DC scans of a progressive JPEG, the early passes of an interlaced PNG or GIF, a HEIC's
// thumbnail). EXIF orientation is applied; headers that claim more pixels than any photo has are
// refused before anything is allocated.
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

enum class ImageFormat { unknown, png, jpeg, webp, heif, gif, tiff, bmp };
std::string_view formatName(ImageFormat format);

// The format the first bytes announce (at least 12 bytes are needed to tell them all apart).
ImageFormat sniffFormat(std::span<const std::uint8_t> leadingBytes);

enum class DecodeError {
  unreadable,     // the file is missing or cannot be read
  unknownFormat,  // not one of the formats above
  unsupported,    // a known format whose library is missing, or a variant no decoder here reads
  corrupt,        // the decoder rejected the data
  tooLarge,       // a decompression bomb (more pixels than any photo has), an overlong file, or a
                  // picture that needs more memory than a widget has and holds no smaller one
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
  // Decompression bombs, refused before decoding: more pixels than this, or a side longer than
  // this. Twice a 108-megapixel phone camera's pictures, and the largest side JPEG can store.
  std::int64_t maximumSourcePixels = 250'000'000;
  int maximumSourceSide = 65'535;
  // Working memory a decoder may hold besides the result for a format that needs a whole-picture
  // buffer (a progressive JPEG's coefficients, a lossless WebP, an interlaced picture's earlier
  // passes, a HEIC decoded whole). Beyond it the decoder takes a smaller picture the file holds,
  // or, when it holds none, refuses the photo as too large.
  std::size_t maximumDecoderBytes = 16u << 20;
  // Files longer than this are not read at all (a 48-megapixel uncompressed TIFF is 290 MB).
  std::uintmax_t maximumFileBytes = std::uintmax_t(512) << 20;
};

// How a photo was decoded, or how far the decoder got: for diagnostics (`photo check`).
struct DecodeSummary {
  std::string decoder;  // the library or reader that decoded it, e.g. "libjpeg-turbo"
  std::string source;   // the part of the file decoded, e.g. "the DC scans (1/8 scale)"
  int storedWidth = 0;  // the picture's size as stored, before orientation
  int storedHeight = 0;
  int orientation = 1;  // EXIF orientation 1 to 8 that was applied
};

// A decoded, upright bitmap, or why there is none.
class DecodeResult {
 public:
  static DecodeResult success(ui::Bitmap bitmap, ImageFormat format, DecodeSummary summary = {});
  static DecodeResult failure(DecodeError error, std::string detail, ImageFormat format = ImageFormat::unknown,
                              DecodeSummary summary = {});

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const ui::Bitmap& bitmap() const { return bitmap_; }
  ui::Bitmap takeBitmap() { return std::move(bitmap_); }
  // Meaningful only when !ok().
  DecodeError error() const { return error_.value_or(DecodeError::corrupt); }
  const std::string& detail() const { return detail_; }
  ImageFormat format() const { return format_; }
  const DecodeSummary& summary() const { return summary_; }

 private:
  ui::Bitmap bitmap_;
  std::optional<DecodeError> error_;
  std::string detail_;
  ImageFormat format_ = ImageFormat::unknown;
  DecodeSummary summary_;
};

// Decodes a file: only a regular file (a FIFO or device is refused without blocking), read as a
// stream where the format allows (JPEG, PNG, GIF, BMP, TIFF) and mapped otherwise (WebP, HEIC).
DecodeResult decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options = {});
// The same for a file already open, read from its start (the descriptor stays the caller's, but
// its position moves).
DecodeResult decodeImageDescriptor(int descriptor, const std::string& name, const DecodeOptions& options = {});
// Decodes bytes already in memory.
DecodeResult decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options = {});

// Whether this build decodes the format (HEIC and WebP depend on optional libraries; every
// library but libjpeg and libpng is loaded at the first photo that needs it).
bool canDecode(ImageFormat format);

}  // namespace purrcast::images
