// PNG through libpng, row by row into the shrinking writer; EXIF orientation from an eXIf chunk
// that precedes the image data. Interlaced pictures cannot be streamed, so they are read whole
// and only accepted while small. libpng reports errors by longjmp: see the JPEG decoder's note.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/decode_plan.h"
#include "images/decoders.h"
#include "images/shrinking_writer.h"

namespace purrcast::images {
namespace {

// Interlaced pictures are held whole while decoding: at most this many pixels.
constexpr std::int64_t kMaximumInterlacedPixels = 2'000'000;

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep destination, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->offset < length) png_error(png, "the data ends early");
  std::memcpy(destination, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
}

void ignoreWarning(png_structp, png_const_charp) {}

struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemoryReader reader;
  std::optional<ShrinkingWriter> writer;
  std::vector<std::uint8_t> rows;  // one row, or the whole picture when interlaced
  std::vector<std::uint8_t> exif;
  std::string message;
  bool tooLarge = false;
  const EncodedInput* input = nullptr;
  const DecodeOptions* options = nullptr;
};

void recordError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  state->message = message != nullptr ? message : "PNG error";
  png_longjmp(png, 1);
}

RowLayout layoutForChannels(int channels) {
  switch (channels) {
    case 1: return RowLayout::gray;
    case 2: return RowLayout::grayAlpha;
    case 3: return RowLayout::rgb;
    default: return RowLayout::rgba;
  }
}

// The decoding itself; libpng may jump out of it at any call, so it holds no destructible locals.
void decodeInto(PngState& state) {
  const EncodedInput& input = *state.input;
  const DecodeOptions& options = *state.options;
  if (input.file != nullptr) {
    png_init_io(state.png, input.file);
  } else {
    state.reader.bytes = input.bytes;
    png_set_read_fn(state.png, &state.reader, readFromMemory);
  }
  png_set_chunk_malloc_max(state.png, 8u << 20);
  png_read_info(state.png, state.info);
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  if (exceedsSourceLimits(width, height, options)) {
    state.tooLarge = true;
    state.message = std::to_string(width) + " x " + std::to_string(height) + " pixels is more than a photo may have";
    return;
  }
  int orientation = 1;
  png_uint_32 exifLength = 0;
  png_bytep exifData = nullptr;
  if (png_get_eXIf_1(state.png, state.info, &exifLength, &exifData) != 0 && exifData != nullptr) {
    static constexpr std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    state.exif.assign(std::begin(kHeader), std::end(kHeader));
    state.exif.insert(state.exif.end(), exifData, exifData + exifLength);
    orientation = exifOrientation(state.exif);
  }
  png_set_expand(state.png);
  png_set_strip_16(state.png);
  const int passes = png_set_interlace_handling(state.png);
  png_read_update_info(state.png, state.info);
  const int channels = png_get_channels(state.png, state.info);
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  if (channels < 1 || channels > 4 || rowBytes < std::size_t(width) * std::size_t(channels)) {
    png_error(state.png, "unexpected row layout");
  }
  const RowLayout layout = layoutForChannels(channels);
  const DecodePlan plan = planDecode(int(width), int(height), orientation, options);
  state.writer.emplace(int(width), int(height), plan);
  if (passes > 1) {
    if (std::int64_t(width) * std::int64_t(height) > kMaximumInterlacedPixels) {
      state.tooLarge = true;
      state.message = "an interlaced PNG this large cannot be read in a widget's memory";
      return;
    }
    state.rows.resize(rowBytes * height);
    for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(state.png, state.rows.data() + rowBytes * y, nullptr);
    }
    for (png_uint_32 y = 0; y < height; ++y) state.writer->addRow(state.rows.data() + rowBytes * y, layout);
  } else {
    state.rows.resize(rowBytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(state.png, state.rows.data(), nullptr);
      state.writer->addRow(state.rows.data(), layout);
    }
  }
  png_read_end(state.png, nullptr);
}

// False when libpng gave up. Only a volatile pointer is used after setjmp.
bool runDecoder(PngState& state) {
  PngState* volatile guarded = &state;
  if (setjmp(png_jmpbuf(state.png))) return false;
  decodeInto(*guarded);
  return true;
}

}  // namespace

DecodeResult decodePng(const EncodedInput& input, const DecodeOptions& options) {
  auto state = std::make_unique<PngState>();
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.get(), recordError, ignoreWarning);
  if (state->png == nullptr) return DecodeResult::failure(DecodeError::corrupt, "libpng did not start", ImageFormat::png);
  state->info = png_create_info_struct(state->png);
  if (state->info == nullptr) {
    png_destroy_read_struct(&state->png, nullptr, nullptr);
    return DecodeResult::failure(DecodeError::corrupt, "libpng did not start", ImageFormat::png);
  }
  state->input = &input;
  state->options = &options;
  const bool finished = runDecoder(*state);
  png_destroy_read_struct(&state->png, &state->info, nullptr);
  if (!finished) return DecodeResult::failure(DecodeError::corrupt, state->message, ImageFormat::png);
  if (state->tooLarge) return DecodeResult::failure(DecodeError::tooLarge, state->message, ImageFormat::png);
  return DecodeResult::success(state->writer->finish(), ImageFormat::png);
}

}  // namespace purrcast::images
