// PNG through libpng, row by row into the shrinking writer: every colour type and bit depth is
// expanded to 8-bit channels (palette and transparency to RGBA, 16-bit rounded), gamma corrected
// for an sRGB screen; EXIF orientation from an eXIf chunk before the image data.
//
// An interlaced (Adam7) picture arrives in seven passes over the whole picture, so rows cannot be
// streamed: passes 1 to 3 hold it at 1/4 scale, 1 to 5 at 1/2, all seven at full size. The
// decoder reads only the passes the widget needs (and can hold: the earlier passes are kept while
// the last one read streams), never the rest of the file.
// libpng reports errors by longjmp: see the JPEG decoder's note.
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

// The Adam7 passes, numbered 1 to 7: where each starts and how far apart its pixels are.
struct Pass {
  int xStart, xStep, yStart, yStep;
};
constexpr Pass kPasses[8] = {{0, 0, 0, 0}, {0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8},
                             {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

int passColumns(int width, int pass) {
  const Pass& p = kPasses[pass];
  return width > p.xStart ? (width - p.xStart + p.xStep - 1) / p.xStep : 0;
}
int passRows(int height, int pass) {
  const Pass& p = kPasses[pass];
  return height > p.yStart ? (height - p.yStart + p.yStep - 1) / p.yStep : 0;
}

// Reading an interlaced picture at 1/step scale (step 1, 2, 4 or 8): the last pass needed, whose
// rows are every other row of the reduced picture; the earlier passes fill the rows between and
// are held. Pass 1 alone is the picture at 1/8 scale, held in nothing.
int lastPassFor(int step) { return step == 8 ? 1 : step == 4 ? 3 : step == 2 ? 5 : 7; }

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
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> held;  // an interlaced picture's earlier passes
  std::string message;
  bool tooLarge = false;
  DecodeSummary summary;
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

// Reads passes 1 to the last one for `step` and gives the reduced picture's rows in order. May
// jump out (libpng), so it holds no destructible locals.
void readInterlaced(PngState& state, int width, int height, int channels, int step, const DecodePlan& plan,
                    RowLayout layout) {
  const int reducedWidth = (width + step - 1) / step;
  const int reducedHeight = (height + step - 1) / step;
  const int lastPass = lastPassFor(step);
  const std::size_t pixelBytes = std::size_t(channels);
  const std::size_t heldRowBytes = std::size_t(reducedWidth) * pixelBytes;
  state.writer.emplace(reducedWidth, reducedHeight, plan);
  state.held.assign(std::size_t(interlacedHeldBytes(step, width, height, channels)), 0);
  for (int pass = 1; pass < lastPass; ++pass) {
    const Pass& p = kPasses[pass];
    const int columns = passColumns(width, pass);
    const int rows = passRows(height, pass);
    if (columns == 0) continue;  // libpng skips an empty pass
    for (int index = 0; index < rows; ++index) {
      png_read_row(state.png, state.row.data(), nullptr);
      std::uint8_t* heldRow = state.held.data() + std::size_t((p.yStart + index * p.yStep) / (2 * step)) * heldRowBytes;
      for (int column = 0; column < columns; ++column) {
        const int x = p.xStart + column * p.xStep;
        std::memcpy(heldRow + std::size_t(x / step) * pixelBytes, state.row.data() + std::size_t(column) * pixelBytes,
                    pixelBytes);
      }
    }
  }
  const int streamRows = passColumns(width, lastPass) > 0 ? passRows(height, lastPass) : 0;
  for (int reducedRow = 0; reducedRow < reducedHeight; ++reducedRow) {
    if (lastPass == 1) {
      png_read_row(state.png, state.row.data(), nullptr);
      state.writer->addRow(state.row.data(), layout);
    } else if (reducedRow % 2 == 0) {
      state.writer->addRow(state.held.data() + std::size_t(reducedRow / 2) * heldRowBytes, layout);
    } else if (reducedRow / 2 < streamRows) {
      png_read_row(state.png, state.row.data(), nullptr);
      state.writer->addRow(state.row.data(), layout);
    }
  }
}

std::string interlacedSource(int step) {
  const int passes = lastPassFor(step);
  if (passes == 7) return "all 7 interlaced passes";
  return "interlaced passes 1 to " + std::to_string(passes) + " of 7: the picture at 1/" + std::to_string(step) + " scale";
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
  state.summary.storedWidth = int(width);
  state.summary.storedHeight = int(height);
  if (exceedsSourceLimits(width, height, options)) {
    state.tooLarge = true;
    state.message = bombDetail(width, height);
    return;
  }
  int orientation = 1;
  png_uint_32 exifLength = 0;
  png_bytep exifData = nullptr;
  if (png_get_eXIf_1(state.png, state.info, &exifLength, &exifData) != 0 && exifData != nullptr) {
    orientation = exifOrientationOfTiffBlock(std::span<const std::uint8_t>(exifData, exifLength));
  }
  state.summary.orientation = orientation;
  png_set_expand(state.png);
  png_set_scale_16(state.png);
  // Pictures without a gamma are taken as sRGB; others are corrected for an sRGB screen. (The
  // second value replaces the file's, so the file's own is passed on.)
  double fileGamma = 0;
  if (png_get_gAMA(state.png, state.info, &fileGamma) == 0 || fileGamma <= 0) fileGamma = PNG_DEFAULT_sRGB;
  png_set_gamma(state.png, PNG_DEFAULT_sRGB, fileGamma);
  const bool interlaced = png_get_interlace_type(state.png, state.info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(state.png, state.info);
  const int channels = png_get_channels(state.png, state.info);
  const std::size_t rowBytes = png_get_rowbytes(state.png, state.info);
  if (channels < 1 || channels > 4 || png_get_bit_depth(state.png, state.info) != 8 ||
      rowBytes < std::size_t(width) * std::size_t(channels)) {
    png_error(state.png, "unexpected row layout");
  }
  const RowLayout layout = layoutForChannels(channels);
  state.row.resize(rowBytes);
  if (interlaced) {
    const DecodePlan fullPlan = planDecode(int(width), int(height), orientation, options);
    const int step = interlacedStep(int(width), int(height), channels, fullPlan.scale, options);
    const int reducedWidth = (int(width) + step - 1) / step, reducedHeight = (int(height) + step - 1) / step;
    state.summary.source = interlacedSource(step);
    readInterlaced(state, int(width), int(height), channels, step,
                   planDecode(reducedWidth, reducedHeight, orientation, options), layout);
    // Passes after the ones read are never needed.
    if (step == 1) png_read_end(state.png, nullptr);
    return;
  }
  state.summary.source = "the whole picture";
  state.writer.emplace(int(width), int(height), planDecode(int(width), int(height), orientation, options));
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(state.png, state.row.data(), nullptr);
    state.writer->addRow(state.row.data(), layout);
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
  state->summary.decoder = "libpng";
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
  if (!finished) return DecodeResult::failure(DecodeError::corrupt, state->message, ImageFormat::png, state->summary);
  if (state->tooLarge) return DecodeResult::failure(DecodeError::tooLarge, state->message, ImageFormat::png, state->summary);
  return DecodeResult::success(state->writer->finish(), ImageFormat::png, std::move(state->summary));
}

}  // namespace purrcast::images
