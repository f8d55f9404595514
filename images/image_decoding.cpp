/*
 * Decodes a photo from bytes in memory or from a file, picking the decoder by sniffing the leading
 * bytes. Oversized files and PNG headers with absurd sizes are refused before any decoder runs.
 * WebP and HEIF get the whole bytes, mapped read-only when they come from a file, and every other
 * format gets an EncodedInput that reads from either an open FILE or a span. decodeImageFile and
 * decodeImageDescriptor both end in decodeOpenFile, which checks, sniffs and then either maps the
 * file or hands it over as a stream.
 */
#include "images/image_decoding.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "images/decode_plan.h"
#include "images/decoders.h"
#include "system/file_descriptor.h"

namespace purrcast::images {
namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  // A span too short to hold the text at that offset never matches, so callers can probe any
  // offset without checking the length first.
  if (bytes.size() < offset + text.size()) return false;
  return std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

// The caller must ensure offset + 4 <= bytes.size(); no bounds are checked here.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::uint32_t(bytes[offset]) << 24 | std::uint32_t(bytes[offset + 1]) << 16 |
         std::uint32_t(bytes[offset + 2]) << 8 | std::uint32_t(bytes[offset + 3]);
}

// libpng reads every chunk up to the image data before it reports the size, so an absurd size in
// the header (always the first chunk) is refused here, before libpng allocates anything.
std::optional<DecodeResult> refusePngHeader(std::span<const std::uint8_t> leading, const DecodeOptions& options) {
  // The header chunk's type sits at 12, after the 8-byte signature and its 4-byte length, with
  // width at 16 and height at 20, so 24 bytes are needed; with fewer, nothing is refused here and
  // the decoder deals with the file.
  if (leading.size() < 24 || !startsWith(leading, 12, "IHDR")) return std::nullopt;
  const std::uint32_t width = bigEndian32(leading, 16);
  const std::uint32_t height = bigEndian32(leading, 20);
  if (!exceedsSourceLimits(width, height, options)) return std::nullopt;
  return DecodeResult::failure(DecodeError::tooLarge, bombDetail(width, height), ImageFormat::png);
}

// A BMP starts "BM" and a file header; the info header's length tells the real ones apart.
bool looksLikeBmp(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 18 || !startsWith(bytes, 0, "BM")) return false;
  // The info header length is stored little-endian at bytes 14 to 17; a "BM" file whose length is
  // not in the list below is not taken as BMP.
  const std::uint32_t infoLength =
      std::uint32_t(bytes[14]) | std::uint32_t(bytes[15]) << 8 | std::uint32_t(bytes[16]) << 16 |
      std::uint32_t(bytes[17]) << 24;
  for (std::uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    if (infoLength == known) return true;
  }
  return false;
}

// Decoders of formats read as a stream (or at offsets) take the open file; the others the bytes.
DecodeResult decodeStreamed(ImageFormat format, const EncodedInput& input, const DecodeOptions& options) {
  // WebP, HEIF and unknown fall through to the unknownFormat failure; callers route the first two
  // elsewhere through isStreamed.
  switch (format) {
    case ImageFormat::jpeg: return decodeJpeg(input, options);
    case ImageFormat::png: return decodePng(input, options);
    case ImageFormat::gif: return decodeGif(input, options);
    case ImageFormat::bmp: return decodeBmp(input, options);
    case ImageFormat::tiff: return decodeTiff(input, options);
    default: break;
  }
  return DecodeResult::failure(DecodeError::unknownFormat, "not a photo format", format);
}

// This is also true for unknown, but both callers return before reaching it with that format.
bool isStreamed(ImageFormat format) { return format != ImageFormat::webp && format != ImageFormat::heif; }

DecodeResult decodeWhole(ImageFormat format, std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  // Every format other than WebP goes to the HEIF decoder, so this must only be called when
  // isStreamed is false.
  return format == ImageFormat::webp ? decodeWebp(bytes, options) : decodeHeif(bytes, options);
}

constexpr const char* kUnknownFormatDetail = "not a JPEG, PNG, HEIC, WebP, GIF, TIFF or BMP file";

using system::FileDescriptor;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A whole file mapped read-only: its pages are the page cache's, clean and shared, so they are
// not charged to the process's footprint the way a copy on the heap would be.
class MappedFile {
 public:
  MappedFile(int descriptor, std::size_t length) : length_(length) {
    // With an empty file no mapping is made and ok() stays false, so an empty file is reported as
    // one that cannot be mapped.
    if (length_ == 0) return;
    void* address = ::mmap(nullptr, length_, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (address != MAP_FAILED) address_ = address;
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (address_ != nullptr) ::munmap(address_, length_);
  }
  bool ok() const { return address_ != nullptr; }
  // This is only meaningful when ok(); otherwise it is a null pointer with a nonzero length.
  std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(address_), length_}; }

 private:
  void* address_ = nullptr;
  std::size_t length_;
};

}  // namespace

std::size_t EncodedInput::readAt(std::uint64_t offset, void* into, std::size_t length) const {
  // pread leaves the descriptor's file position alone, so reads at offsets do not move where the
  // FILE stream reads next.
  if (file != nullptr) {
    const int descriptor = fileno(file);
    std::size_t total = 0;
    while (total < length) {
      const ssize_t got = ::pread(descriptor, static_cast<char*>(into) + total, length - total,
                                  static_cast<off_t>(offset + total));
      // An interrupted read is retried; end of file (0) or any other error ends the loop with a
      // short count.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += std::size_t(got);
    }
    return total;
  }
  // From memory, an offset at or past the end reads nothing, and a read running past the end is
  // cut short: 100 bytes with offset 90 and length 20 copy 10.
  if (offset >= bytes.size()) return 0;
  const std::size_t available = std::min<std::size_t>(length, bytes.size() - std::size_t(offset));
  std::memcpy(into, bytes.data() + offset, available);
  return available;
}

std::uint64_t EncodedInput::size() const {
  if (file == nullptr) return bytes.size();
  struct stat status {};
  // If fstat fails, the size is reported as 0.
  return ::fstat(fileno(file), &status) == 0 ? std::uint64_t(status.st_size) : 0;
}

std::string bombDetail(std::int64_t width, std::int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  // A zero or negative side gets its own wording, for example "a picture of 0 x 100 pixels holds
  // nothing".
  if (width <= 0 || height <= 0) return "a picture of " + size + " holds nothing";
  return size + " is more than a photo may have";
}

std::string megabytes(std::uint64_t bytes) {
  const double value = double(bytes) / (1 << 20);
  // From 10 MB up the figure is rounded to whole megabytes (15,728,640 bytes gives "15 MB"); below
  // that it has one decimal, with a floor of 0.1, so 1000 bytes gives "0.1 MB".
  if (value >= 10) return std::to_string(static_cast<long>(std::lround(value))) + " MB";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", std::max(value, 0.1));
  return text;
}

std::string_view formatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "PNG";
    case ImageFormat::jpeg: return "JPEG";
    case ImageFormat::webp: return "WebP";
    case ImageFormat::heif: return "HEIC";
    case ImageFormat::gif: return "GIF";
    case ImageFormat::tiff: return "TIFF";
    case ImageFormat::bmp: return "BMP";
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
  // This is reached only for a value outside the enumerators.
  return "corrupt";
}

ImageFormat sniffFormat(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::jpeg;
  if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WEBP")) return ImageFormat::webp;
  // The box size takes the first four bytes, "ftyp" the next four, and the major brand starts at
  // 8; only the major brand is compared, not the compatible brands.
  if (startsWith(bytes, 4, "ftyp")) {
    for (std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"}) {
      if (startsWith(bytes, 8, brand)) return ImageFormat::heif;
    }
  }
  if (startsWith(bytes, 0, "GIF87a") || startsWith(bytes, 0, "GIF89a")) return ImageFormat::gif;
  // These are the little- and big-endian byte-order marks followed by 42 ("*", classic TIFF) or 43
  // ("+", BigTIFF).
  for (std::string_view signature : {std::string_view("II*\0", 4), std::string_view("MM\0*", 4),
                                     std::string_view("II+\0", 4), std::string_view("MM\0+", 4)}) {
    if (startsWith(bytes, 0, signature)) return ImageFormat::tiff;
  }
  if (looksLikeBmp(bytes)) return ImageFormat::bmp;
  return ImageFormat::unknown;
}

bool canDecode(ImageFormat format) {
  switch (format) {
    case ImageFormat::png:
    case ImageFormat::jpeg:
    case ImageFormat::gif:
    case ImageFormat::tiff:
    case ImageFormat::bmp: return true;
    case ImageFormat::webp: return PURRCAST_HAVE_WEBP != 0;
    case ImageFormat::heif: return PURRCAST_HAVE_HEIF != 0;
    case ImageFormat::unknown: break;
  }
  return false;
}

DecodeResult DecodeResult::success(ui::Bitmap bitmap, ImageFormat format, DecodeSummary summary) {
  DecodeResult result;
  result.bitmap_ = std::move(bitmap);
  result.format_ = format;
  result.summary_ = std::move(summary);
  // A decoder that returns no pixels becomes a corrupt failure, and the summary gathered so far is
  // kept.
  if (result.bitmap_.empty()) {
    return failure(DecodeError::corrupt, "the picture has no pixels", format, std::move(result.summary_));
  }
  return result;
}

DecodeResult DecodeResult::failure(DecodeError error, std::string detail, ImageFormat format, DecodeSummary summary) {
  DecodeResult result;
  result.error_ = error;
  result.detail_ = std::move(detail);
  result.format_ = format;
  result.summary_ = std::move(summary);
  return result;
}

DecodeResult decodeImage(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  const ImageFormat format = sniffFormat(bytes);
  // The format is checked before the size, so an oversized file that is not an image reports
  // unknownFormat.
  if (format == ImageFormat::unknown) return DecodeResult::failure(DecodeError::unknownFormat, kUnknownFormatDetail);
  if (bytes.size() > options.maximumFileBytes) {
    return DecodeResult::failure(DecodeError::tooLarge, "the file is " + megabytes(bytes.size()) + " long", format);
  }
  if (format == ImageFormat::png) {
    if (auto refused = refusePngHeader(bytes, options)) return std::move(*refused);
  }
  if (!isStreamed(format)) return decodeWhole(format, bytes, options);
  return decodeStreamed(format, EncodedInput{nullptr, bytes}, options);
}

namespace {

// Decodes the open file the descriptor owns.
DecodeResult decodeOpenFile(FileDescriptor descriptor, const std::string& name, const DecodeOptions& options) {
  struct stat status {};
  // FIFOs, devices and directories are refused here, before anything is read from them.
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return DecodeResult::failure(DecodeError::unreadable, name + ": not a regular file");
  }
  const auto length = static_cast<std::uintmax_t>(status.st_size);
  if (length > options.maximumFileBytes) {
    return DecodeResult::failure(DecodeError::tooLarge, "the file is " + megabytes(length) + " long");
  }
  // 32 bytes cover every signature sniffFormat looks at, including the 24 that refusePngHeader
  // needs.
  std::array<std::uint8_t, 32> leading{};
  const ssize_t got = ::pread(descriptor.get(), leading.data(), leading.size(), 0);
  // A read error leaves an empty span, which sniffs as unknown.
  const std::span<const std::uint8_t> leadingBytes(leading.data(), got > 0 ? std::size_t(got) : 0);
  const ImageFormat format = sniffFormat(leadingBytes);
  if (format == ImageFormat::unknown) return DecodeResult::failure(DecodeError::unknownFormat, kUnknownFormatDetail);
  if (format == ImageFormat::png) {
    if (auto refused = refusePngHeader(leadingBytes, options)) return std::move(*refused);
  }
  if (!isStreamed(format)) {
    // The mapping is released when this returns, so the decoder must be done with the bytes by
    // then.
    const MappedFile mapped(descriptor.get(), static_cast<std::size_t>(length));
    if (!mapped.ok()) return DecodeResult::failure(DecodeError::unreadable, name + ": cannot be mapped", format);
    return decodeWhole(format, mapped.bytes(), options);
  }
  // Streamed from the start (a duplicated descriptor shares the caller's position).
  if (::lseek(descriptor.get(), 0, SEEK_SET) != 0) {
    return DecodeResult::failure(DecodeError::unreadable, name + ": cannot be read from its start", format);
  }
  // On success fdopen takes the descriptor over, so it is released from FileDescriptor only
  // afterwards; if fdopen fails, FileDescriptor still closes it, and on success FileCloser closes
  // it through fclose.
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor.get(), "rb"));
  if (!file) return DecodeResult::failure(DecodeError::unreadable, name + ": cannot be opened", format);
  descriptor.release();
  return decodeStreamed(format, EncodedInput{file.get(), {}}, options);
}

}  // namespace

DecodeResult decodeImageFile(const std::filesystem::path& path, const DecodeOptions& options) {
  const std::string name = path.filename().string();
  // Non-blocking, so a FIFO or a device put where a photo should be cannot hold the process.
  FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (descriptor.get() < 0) {
    return DecodeResult::failure(DecodeError::unreadable, name + ": " + std::generic_category().message(errno));
  }
  return decodeOpenFile(std::move(descriptor), name, options);
}

DecodeResult decodeImageDescriptor(int descriptor, const std::string& name, const DecodeOptions& options) {
  // Duplicating leaves the caller owning and closing its own descriptor. The duplicate shares the
  // file position, which is why decodeOpenFile seeks back to the start before streaming.
  FileDescriptor own(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
  if (own.get() < 0) return DecodeResult::failure(DecodeError::unreadable, name + ": " + std::generic_category().message(errno));
  return decodeOpenFile(std::move(own), name, options);
}

}  // namespace purrcast::images
