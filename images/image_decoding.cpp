#include "images/image_decoding.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "images/decode_plan.h"
#include "images/decoders.h"

namespace purrcast::images {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  if (bytes.size() < offset + text.size()) return false;
  return std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
         std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

// libpng reads every chunk up to the image data before it reports the size, so an absurd size in
// the header (always the first chunk) is refused here, before libpng allocates anything.
std::optional<DecodeResult> refusePngHeader(std::span<const std::uint8_t> leading, const DecodeOptions& options) {
  if (leading.size() < 24 || !startsWith(leading, 12, "IHDR")) return std::nullopt;
  const std::uint32_t width = bigEndian32(leading, 16);
  const std::uint32_t height = bigEndian32(leading, 20);
  if (!exceedsSourceLimits(width, height, options)) return std::nullopt;
  return DecodeResult::failure(DecodeError::tooLarge,
                               std::to_string(width) + " x " + std::to_string(height) +
                                   " pixels is more than a photo may have",
                               ImageFormat::png);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string_view formatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "PNG";
    case ImageFormat::jpeg: return "JPEG";
    case ImageFormat::webp: return "WebP";
    case ImageFormat::heif: return "HEIC";
    case ImageFormat::unknown: break;
  }
  return "unknown";
}

std::string_view errorName(DecodeError error) {
  switch (error) {
    case DecodeError::unreadable: return "unreadable";
    case DecodeError::unknownFormat: return "not an image";
    case DecodeError::unsupported: return "unsupported";
    case DecodeError::corrupt: return "corrupt";
    case DecodeError::tooLarge: return "too large";
  }
  return "corrupt";
}

ImageFormat sniffFormat(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::jpeg;
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) return ImageFormat::webp;
  if (startsWith(bytes, 4, "ftyp")) {
    for (std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"}) {
      if (startsWith(bytes, 8, brand)) return ImageFormat::heif;
    }
  }
  return ImageFormat::unknown;
}

bool canDecode(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
    case ImageFormat::jpeg: return true;
    case ImageFormat::webp: return PURRCAST_HAVE_WEBP != 0;
    case ImageFormat::heif: return PURRCAST_HAVE_HEIF != 0;
    case ImageFormat::unknown: break;
  }
  return false;
}

DecodeResult DecodeResult::success(ui::Bitmap bitmap, ImageFormat format) {
  DecodeResult result;
  result.bitmap_ = std::move(bitmap);
  result.format_ = format;
  if (result.bitmap_.empty()) return failure(DecodeError::corrupt, "the picture has no pixels", format);
  return result;
}

DecodeResult DecodeResult::failure(DecodeError error, std::string detail, ImageFormat format) {
  DecodeResult result;
  result.error_ = error;
  result.detail_ = std::move(detail);
  result.format_ = format;
  return result;
}

DecodeResult decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  const ImageFormat format = sniffFormat(bytes);
  EncodedInput input{nullptr, bytes};
  switch (format) {
    case ImageFormat::jpeg: return decodeJpeg(input, options);
    case ImageFormat::png:
      if (auto refused = refusePngHeader(bytes, options)) return std::move(*refused);
      return decodePng(input, options);
    case ImageFormat::webp: return decodeWebp(bytes, options);
    case ImageFormat::heif: return decodeHeif(bytes, options);
    case ImageFormat::unknown: break;
  }
  return DecodeResult::failure(DecodeError::unknownFormat, "not a PNG, JPEG, WebP or HEIC file");
}

DecodeResult decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options) {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  if (error) return DecodeResult::failure(DecodeError::unreadable, path.filename().string() + ": " + error.message());
  if (length > options.maximumFileBytes) {
    return DecodeResult::failure(DecodeError::tooLarge, "the file is " + std::to_string(length) + " bytes long");
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return DecodeResult::failure(DecodeError::unreadable, path.filename().string() + ": cannot be opened");
  std::array<std::uint8_t, 32> leading{};
  const std::size_t got = std::fread(leading.data(), 1, leading.size(), file.get());
  const std::span<const std::uint8_t> leadingBytes(leading.data(), got);
  const ImageFormat format = sniffFormat(leadingBytes);
  if (format == ImageFormat::unknown) {
    return DecodeResult::failure(DecodeError::unknownFormat, "not a PNG, JPEG, WebP or HEIC file");
  }
  if (format == ImageFormat::png) {
    if (auto refused = refusePngHeader(leadingBytes, options)) return std::move(*refused);
  }
  if (format == ImageFormat::jpeg || format == ImageFormat::png) {
    std::rewind(file.get());
    EncodedInput input{file.get(), {}};
    return format == ImageFormat::jpeg ? decodeJpeg(input, options) : decodePng(input, options);
  }
  // WebP and HEIC decoders want the whole file.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  std::rewind(file.get());
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return DecodeResult::failure(DecodeError::unreadable, path.filename().string() + ": short read", format);
  }
  return format == ImageFormat::webp ? decodeWebp(bytes, options) : decodeHeif(bytes, options);
}

}  // namespace purrcast::images
