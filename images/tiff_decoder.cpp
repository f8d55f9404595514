// TIFF through libtiff, loaded at the first TIFF photo: the first directory, read a strip or a
// tile at a time through libtiff's RGBA interface (every photometric, bit depth, compression and
// layout it knows) into the shrinking writer. A picture stored in strips too big to hold (one
// compressed strip for the whole picture) is read line by line instead when its layout is a
// plain one (8 or 16-bit grey or RGB, with or without alpha). The Orientation tag is applied.
// libtiff never allocates more than the decoder's memory in one piece.
#include "images/decoders.h"

#include <sys/mman.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "images/decode_plan.h"
#include "images/shrinking_writer.h"
#include "system/loaded_library.h"

namespace purrcast::images {
namespace {

// Entry points of libtiff, resolved at run time rather than linked; each pointer is declared with
// the type of the matching declaration in tiffio.h, so a call through it is checked against the
// header's signature.
struct TiffLibrary {
  decltype(&::TIFFOpenOptionsAlloc) optionsAlloc = nullptr;
  decltype(&::TIFFOpenOptionsFree) optionsFree = nullptr;
  decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) optionsMaximumAllocation = nullptr;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) optionsErrorHandler = nullptr;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) optionsWarningHandler = nullptr;
  decltype(&::TIFFClientOpenExt) clientOpen = nullptr;
  decltype(&::TIFFClose) close = nullptr;
  decltype(&::TIFFGetFieldDefaulted) fieldDefaulted = nullptr;
  decltype(&::TIFFIsTiled) isTiled = nullptr;
  decltype(&::TIFFRGBAImageOK) rgbaOk = nullptr;
  decltype(&::TIFFRGBAImageBegin) rgbaBegin = nullptr;
  decltype(&::TIFFRGBAImageGet) rgbaGet = nullptr;
  decltype(&::TIFFRGBAImageEnd) rgbaEnd = nullptr;
  decltype(&::TIFFReadScanline) readScanline = nullptr;
  decltype(&::TIFFScanlineSize64) scanlineSize = nullptr;
  decltype(&::TIFFStripSize64) stripSize = nullptr;
  decltype(&::TIFFTileSize64) tileSize = nullptr;
};

// Resolves every entry point once per process, whichever thread asks first; later calls only read
// the result. Returns null unless every symbol was found, and callers then report libtiff as
// unavailable.
const TiffLibrary* tiffLibrary() {
  static std::once_flag once;
  static TiffLibrary library;
  static bool loaded = false;
  std::call_once(once, [] {
    system::LoadedLibrary tiff("libtiff.so.6");
    // Single & rather than &&, so every resolve is attempted even after one fails; loaded is true
    // only when all seventeen succeeded.
    loaded = tiff.resolve("TIFFOpenOptionsAlloc", library.optionsAlloc) &
             tiff.resolve("TIFFOpenOptionsFree", library.optionsFree) &
             tiff.resolve("TIFFOpenOptionsSetMaxSingleMemAlloc", library.optionsMaximumAllocation) &
             tiff.resolve("TIFFOpenOptionsSetErrorHandlerExtR", library.optionsErrorHandler) &
             tiff.resolve("TIFFOpenOptionsSetWarningHandlerExtR", library.optionsWarningHandler) &
             tiff.resolve("TIFFClientOpenExt", library.clientOpen) & tiff.resolve("TIFFClose", library.close) &
             tiff.resolve("TIFFGetFieldDefaulted", library.fieldDefaulted) &
             tiff.resolve("TIFFIsTiled", library.isTiled) & tiff.resolve("TIFFRGBAImageOK", library.rgbaOk) &
             tiff.resolve("TIFFRGBAImageBegin", library.rgbaBegin) & tiff.resolve("TIFFRGBAImageGet", library.rgbaGet) &
             tiff.resolve("TIFFRGBAImageEnd", library.rgbaEnd) &
             tiff.resolve("TIFFReadScanline", library.readScanline) &
             tiff.resolve("TIFFScanlineSize64", library.scanlineSize) &
             tiff.resolve("TIFFStripSize64", library.stripSize) & tiff.resolve("TIFFTileSize64", library.tileSize);
  });
  return loaded ? &library : nullptr;
}

// libtiff reads through these, from the open file or the bytes, at its own position.
struct Source {
  // Owned by the caller of decodeTiff and must outlive the reader, since libtiff reads through it
  // until TIFFClose.
  const EncodedInput* input;
  // libtiff's current offset; the read and seek callbacks keep it, since libtiff expects a
  // file-like stream with its own position.
  std::uint64_t position = 0;
  std::string error;  // libtiff's first error message
};

// Returns what readAt delivered, which may be fewer bytes than asked near the end; libtiff treats
// a short count as a failed read. A zero or negative length reads nothing.
tmsize_t readSource(thandle_t handle, void* into, tmsize_t length) {
  auto* source = static_cast<Source*>(handle);
  if (length <= 0) return 0;
  const std::size_t got = source->input->readAt(source->position, into, std::size_t(length));
  source->position += got;
  return static_cast<tmsize_t>(got);
}
// The file is opened with mode "r", so a write never succeeds; -1 reports failure to libtiff.
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }
// Position is base plus offset, with no clamping. For example, SEEK_END with offset 0 on a
// 1000-byte input puts the position at 1000, and SEEK_SET ignores the old position and uses base
// 0.
toff_t seekSource(thandle_t handle, toff_t offset, int whence) {
  auto* source = static_cast<Source*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? source->position : whence == SEEK_END ? source->input->size() : 0;
  source->position = base + offset;
  return source->position;
}
// Nothing to release: the input belongs to the caller.
int closeSource(thandle_t) { return 0; }
toff_t sizeOfSource(thandle_t handle) { return static_cast<Source*>(handle)->input->size(); }
// libtiff reads a whole strip before decoding any of it (Debian builds it without chunked strip
// reading), which for a picture stored as one compressed strip means tens of megabytes. Given the
// file mapped, it decodes straight from the mapping: clean page-cache pages, not the process's own.
int mapSource(thandle_t handle, void** base, toff_t* size) {
  // In-memory input is handed over as it is, with no mapping made, which is why unmapSource skips
  // munmap when there is no file.
  const auto* source = static_cast<Source*>(handle);
  if (source->input->file == nullptr) {
    *base = const_cast<std::uint8_t*>(source->input->bytes.data());
    *size = source->input->bytes.size();
    return 1;
  }
  const std::uint64_t length = source->input->size();
  // mmap cannot map zero bytes; returning 0 tells libtiff there is no mapping, and it reads
  // through readSource instead.
  if (length == 0) return 0;
  // A private read-only mapping of the whole file from offset 0; the pages come from the page
  // cache and are never written.
  void* address = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_PRIVATE, fileno(source->input->file), 0);
  // A failed mapping is not an error: returning 0 makes libtiff fall back to ordinary reads.
  if (address == MAP_FAILED) return 0;
  *base = address;
  *size = length;
  return 1;
}
void unmapSource(thandle_t handle, void* base, toff_t size) {
  // Only mappings made by mapSource are released; the in-memory buffer is left alone.
  if (static_cast<Source*>(handle)->input->file != nullptr) ::munmap(base, std::size_t(size));
}

// Keeps only the first error, which is usually the cause, since later ones tend to follow from it.
// The message is cut to 511 characters and prefixed with libtiff's module name when one is given.
int recordError(TIFF*, void* userData, const char* module, const char* format, va_list arguments) {
  auto* source = static_cast<Source*>(userData);
  if (source->error.empty()) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    source->error = (module != nullptr ? std::string(module) + ": " : std::string()) + message;
  }
  return 1;  // handled: nothing reaches libtiff's global handler (standard error)
}
// Warnings are swallowed: returning 1 keeps them off standard error, and they do not stop
// decoding.
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Holds everything one decode needs: the open handle, the RGBA reader state, a reusable raster and
// the writer. decode() must be called once, and the destructor closes whatever it opened.
class TiffReader {
 public:
  TiffReader(const TiffLibrary& tiff, const EncodedInput& input, const DecodeOptions& options)
      : tiff_(tiff), options_(options) {
    source_.input = &input;
    summary_.decoder = "libtiff";
  }
  // The RGBA state refers to the open TIFF, so it is ended before the file is closed.
  ~TiffReader() {
    if (image_) tiff_.rgbaEnd(&*image_);
    if (file_ != nullptr) tiff_.close(file_);
  }

  // Opens with libtiff's largest single allocation capped at the decoder's memory and errors
  // routed into source_. It reads the size and orientation, checks the limits, asks whether the
  // RGBA interface can read this layout, then plans the output and reads tiles or strips into the
  // writer.
  DecodeResult decode() {
    TIFFOpenOptions* openOptions = tiff_.optionsAlloc();
    if (openOptions == nullptr) return fail(DecodeError::unsupported, "libtiff did not start");
    tiff_.optionsMaximumAllocation(openOptions, static_cast<tmsize_t>(options_.maximumDecoderBytes));
    tiff_.optionsErrorHandler(openOptions, recordError, &source_);
    tiff_.optionsWarningHandler(openOptions, ignoreWarning, nullptr);
    file_ = tiff_.clientOpen("photo", "r", &source_, readSource, refuseWrite, seekSource, closeSource, sizeOfSource,
                             mapSource, unmapSource, openOptions);
    tiff_.optionsFree(openOptions);
    if (file_ == nullptr) return libraryFailure("not a readable TIFF");
    std::uint32_t width = 0, height = 0;
    std::uint16_t orientation = 1;
    tiff_.fieldDefaulted(file_, TIFFTAG_IMAGEWIDTH, &width);
    tiff_.fieldDefaulted(file_, TIFFTAG_IMAGELENGTH, &height);
    tiff_.fieldDefaulted(file_, TIFFTAG_ORIENTATION, &orientation);
    // Clamped so that a width or height above INT_MAX still fits the summary's int; the limits
    // check just below uses the full unsigned values.
    summary_.storedWidth = int(std::min<std::uint32_t>(width, 0x7FFFFFFF));
    summary_.storedHeight = int(std::min<std::uint32_t>(height, 0x7FFFFFFF));
    summary_.orientation = normalisedOrientation(orientation);
    if (exceedsSourceLimits(width, height, options_)) return fail(DecodeError::tooLarge, bombDetail(width, height));
    char message[1024] = {};
    // TIFFRGBAImageOK fills message with its reason when it refuses, for example an unknown
    // photometric, and that text becomes the failure detail.
    if (tiff_.rgbaOk(file_, message) == 0) return fail(DecodeError::unsupported, message);
    const DecodePlan plan = planDecode(int(width), int(height), summary_.orientation, options_);
    // The writer can only be built here, once the plan is known; it is told the stored size
    // because rectangles are given unrotated.
    writer_.emplace(int(width), int(height), plan);
    std::optional<DecodeResult> failure = tiff_.isTiled(file_) != 0 ? readTiles(width, height) : readStrips(width, height);
    if (failure) return std::move(*failure);
    return DecodeResult::success(writer_->finish(), ImageFormat::tiff, summary_);
  }

 private:
  DecodeResult fail(DecodeError error, std::string detail) {
    return DecodeResult::failure(error, std::move(detail), ImageFormat::tiff, summary_);
  }
  // Prefers libtiff's own first error over the generic text, since it usually names the cause.
  DecodeResult libraryFailure(const char* fallback) {
    return fail(DecodeError::corrupt, source_.error.empty() ? fallback : source_.error);
  }

  // Starts libtiff's RGBA reader with stop-on-error set. If the reader cannot start and no error
  // was recorded yet, its message is kept so libraryFailure reports it.
  bool beginRgba() {
    char message[1024] = {};
    image_.emplace();
    if (tiff_.rgbaBegin(&*image_, file_, 1, message) == 0) {
      image_.reset();
      if (source_.error.empty()) source_.error = message;
      return false;
    }
    // Rows as stored: the writer applies the orientation.
    image_->req_orientation = image_->orientation;
    return true;
  }

  // One rectangle through the RGBA interface into the writer.
  bool readRectangle(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    // Reused across calls: it only grows to the largest rectangle asked for, one uint32 per pixel.
    raster_.resize(std::size_t(width) * height);
    image_->col_offset = int(x);
    // These offsets make TIFFRGBAImageGet read the rectangle starting at column x and row y of the
    // stored picture, not its top-left corner.
    image_->row_offset = int(y);
    if (tiff_.rgbaGet(&*image_, raster_.data(), width, height) == 0) return false;
    // Rows of the raster are packed, so the stride is width × 4 bytes.
    writer_->addTile(int(x), int(y), int(width), int(height), reinterpret_cast<const std::uint8_t*>(raster_.data()),
                     std::size_t(width) * 4, RowLayout::rgbaPremultiplied);
    return true;
  }

  // Tiles are read a row of tiles at a time, left to right, so each band is complete before the
  // next begins, as addTile requires. Edge tiles are clipped: with a width of 1000 and 256-wide
  // tiles, the last column starts at x = 768 and is 232 wide.
  std::optional<DecodeResult> readTiles(std::uint32_t width, std::uint32_t height) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    tiff_.fieldDefaulted(file_, TIFFTAG_TILEWIDTH, &tileWidth);
    tiff_.fieldDefaulted(file_, TIFFTAG_TILELENGTH, &tileHeight);
    // A zero tile size would make the loops below never advance.
    if (tileWidth == 0 || tileHeight == 0) return fail(DecodeError::corrupt, "tiles of no size");
    // A tile as stored, decoded, and its RGBA copy.
    const std::uint64_t tileBytes = tiff_.tileSize(file_) + std::uint64_t(tileWidth) * tileHeight * 4;
    // Budget for one tile. For example, a 512 × 512 RGB tile decodes to 786,432 bytes, and its
    // RGBA copy adds 1,048,576 more.
    if (tileBytes > options_.maximumDecoderBytes) {
      return fail(DecodeError::tooLarge, "its tiles need " + megabytes(tileBytes) + " each");
    }
    summary_.source = "the whole picture, " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                      " tiles one at a time";
    if (!beginRgba()) return libraryFailure("unreadable tiles");
    for (std::uint32_t y = 0; y < height; y += tileHeight) {
      for (std::uint32_t x = 0; x < width; x += tileWidth) {
        if (!readRectangle(x, y, std::min(tileWidth, width - x), std::min(tileHeight, height - y))) {
          return libraryFailure("unreadable tile");
        }
      }
    }
    return std::nullopt;
  }

  std::optional<DecodeResult> readStrips(std::uint32_t width, std::uint32_t height) {
    std::uint32_t rowsPerStrip = 0;
    // When the tag is absent, libtiff's default is the largest uint32, meaning one strip; the
    // clamp turns that into the picture's height and lifts 0 to 1.
    tiff_.fieldDefaulted(file_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
    // A strip as stored, decoded, and its RGBA copy.
    const std::uint64_t stripBytes = tiff_.stripSize(file_) + std::uint64_t(width) * rowsPerStrip * 4;
    if (stripBytes <= options_.maximumDecoderBytes) {
      summary_.source = "the whole picture, a strip of " + std::to_string(rowsPerStrip) + " rows at a time";
      if (!beginRgba()) return libraryFailure("unreadable strips");
      for (std::uint32_t y = 0; y < height; y += rowsPerStrip) {
        if (!readRectangle(0, y, width, std::min(rowsPerStrip, height - y))) return libraryFailure("unreadable strip");
      }
      return std::nullopt;
    }
    return readLines(width, height, rowsPerStrip, stripBytes);
  }

  // Strips too big to hold: line by line, for the plain layouts.
  std::optional<DecodeResult> readLines(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                                        std::uint64_t stripBytes) {
    // Only layouts whose lines can be read one at a time and turned into RGBA by the code below:
    // one grey or three RGB samples, 8 or 16 bits, interleaved, and at most one extra sample as
    // alpha. JPEG is left out, as its lines cannot be read on their own here. Anything else is
    // reported as too large rather than attempted.
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, compression = 0;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    tiff_.fieldDefaulted(file_, TIFFTAG_BITSPERSAMPLE, &bits);
    tiff_.fieldDefaulted(file_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    tiff_.fieldDefaulted(file_, TIFFTAG_PHOTOMETRIC, &photometric);
    tiff_.fieldDefaulted(file_, TIFFTAG_PLANARCONFIG, &planar);
    tiff_.fieldDefaulted(file_, TIFFTAG_COMPRESSION, &compression);
    tiff_.fieldDefaulted(file_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const int colours = grey ? 1 : photometric == PHOTOMETRIC_RGB ? 3 : 0;
    const bool plain = colours > 0 && (bits == 8 || bits == 16) && planar == PLANARCONFIG_CONTIG &&
                       compression != COMPRESSION_JPEG && compression != COMPRESSION_OJPEG && samples >= colours &&
                       samples <= colours + 1;
    if (!plain) {
      return fail(DecodeError::tooLarge, "its strips of " + std::to_string(rowsPerStrip) + " rows need " +
                                             megabytes(stripBytes) + " each");
    }
    const bool alpha = samples > colours;
    // Alpha counts as associated, meaning already premultiplied, only when the first ExtraSamples
    // entry says so; otherwise it is passed on as straight alpha.
    const bool associated = alpha && extraCount > 0 && extraKinds != nullptr && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    summary_.source = "the whole picture, line by line";
    std::vector<std::uint8_t> line(std::size_t(tiff_.scanlineSize(file_)));
    // Guards the indexing below: each line must hold width × samples × bytes-per-sample bytes.
    if (line.size() < std::size_t(width) * samples * (bits / 8)) return fail(DecodeError::corrupt, "short lines");
    std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
      if (tiff_.readScanline(file_, line.data(), y, 0) < 0) return libraryFailure("unreadable line");
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t value[4] = {0, 0, 0, 255};
        for (int sample = 0; sample < samples; ++sample) {
          const std::size_t index = std::size_t(x) * samples + std::size_t(sample);
          // 16-bit samples come in the machine's byte order; their high byte is kept.
          std::uint16_t wide = 0;
          if (bits == 16) std::memcpy(&wide, &line[index * 2], 2);
          const std::uint8_t byte = bits == 8 ? line[index] : std::uint8_t(wide >> 8);
          // Colour samples go to slots 0–2 and the extra sample to slot 3. For example, 16-bit
          // grey with alpha (samples = 2, colours = 1) puts sample 0 in slot 0 and sample 1 in
          // slot 3, and alpha defaults to 255 when there is none.
          value[sample < colours ? sample : 3] = byte;
        }
        // In MinIsWhite, 0 is white, so the grey value is inverted.
        if (photometric == PHOTOMETRIC_MINISWHITE) value[0] = std::uint8_t(255 - value[0]);
        if (grey) value[1] = value[2] = value[0];
        std::copy_n(value, 4, &rgba[std::size_t(x) * 4]);
      }
      writer_->addRow(rgba.data(), associated ? RowLayout::rgbaPremultiplied : RowLayout::rgba);
    }
    return std::nullopt;
  }

  // Both references must outlive the reader; decodeTiff keeps them alive for the whole decode.
  const TiffLibrary& tiff_;
  const DecodeOptions& options_;
  Source source_;
  TIFF* file_ = nullptr;
  // Set only between a successful TIFFRGBAImageBegin and the destructor's TIFFRGBAImageEnd.
  std::optional<TIFFRGBAImage> image_;
  std::vector<std::uint32_t> raster_;
  std::optional<ShrinkingWriter> writer_;
  DecodeSummary summary_;
};

}  // namespace

// Returns unsupported when libtiff or any of its entry points is missing; otherwise one reader
// decodes the input and is destroyed on return, which closes the file.
DecodeResult decodeTiff(const EncodedInput& input, const DecodeOptions& options) {
  const TiffLibrary* library = tiffLibrary();
  if (library == nullptr) return DecodeResult::failure(DecodeError::unsupported, "libtiff could not be loaded", ImageFormat::tiff);
  auto reader = std::make_unique<TiffReader>(*library, input, options);
  return reader->decode();
}

}  // namespace purrcast::images
