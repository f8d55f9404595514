/*
 * Encodes an RGB picture to JPEG with libjpeg, pulling one row at a time from a caller's row
 * source. All state that must outlive a libjpeg error jump sits in one heap EncoderState.
 * runEncoder sets the jump target, encodeFrom does the work, and encodeTo destroys the compressor
 * whichever way it ended. writeJpeg sends the output to a file, and encodeJpeg sends it to memory
 * through open_memstream.
 */
#include "images/jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace purrcast::images {
namespace {

// libjpeg hands the callback a pointer to base, so base must stay the first member for that
// pointer to be cast back to the whole struct.
struct EncoderErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Replaces libjpeg's default exit handler, which ends the process. A libjpeg error instead returns
// to the setjmp in runEncoder, which then reports false.
[[noreturn]] void jumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<EncoderErrorManager*>(info->err)->jump, 1);
}

// The buffers live here rather than in encodeFrom, so nothing with a destructor is skipped by a
// jump; the unique_ptr in encodeTo frees them.
struct EncoderState {
  jpeg_compress_struct info{};
  EncoderErrorManager error{};
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> exif;
  std::FILE* file = nullptr;
  int width = 0, height = 0;
  const RgbRowSource* rows = nullptr;
  const JpegEncoding* encoding = nullptr;
};

}  // namespace

// 36 bytes in all. Only the low byte of the orientation is stored, as the first byte of a
// little-endian SHORT.
std::vector<std::uint8_t> orientationMarker(int orientation) {
  return {'E', 'x', 'i', 'f', 0, 0,                 // APP1 signature
          'I', 'I', 42, 0, 8, 0, 0, 0,              // TIFF header, IFD at offset 8
          1, 0,                                     // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0,             // tag 0x0112 (orientation), SHORT, count 1
          std::uint8_t(orientation), 0, 0, 0,       // the value
          0, 0, 0, 0};                              // no further IFD
}

namespace {

// The encoding itself; libjpeg may jump out of it, so it holds no destructible locals.
void encodeFrom(EncoderState& state) {
  const int width = state.width, height = state.height;
  const RgbRowSource& rows = *state.rows;
  const JpegEncoding& encoding = *state.encoding;
  // libjpeg requires in_color_space to be set before jpeg_set_defaults, which reads it.
  jpeg_create_compress(&state.info);
  jpeg_stdio_dest(&state.info, state.file);
  state.info.image_width = JDIMENSION(width);
  state.info.image_height = JDIMENSION(height);
  state.info.input_components = 3;
  state.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&state.info);
  // TRUE limits the quantization tables to baseline (8-bit) values.
  jpeg_set_quality(&state.info, encoding.quality, TRUE);
  if (encoding.progressive) jpeg_simple_progression(&state.info);
  // libjpeg accepts extra markers only after jpeg_start_compress and before the first scanline.
  jpeg_start_compress(&state.info, TRUE);
  if (encoding.exifOrientation >= 1 && encoding.exifOrientation <= 8) {
    state.exif = orientationMarker(encoding.exifOrientation);
    jpeg_write_marker(&state.info, JPEG_APP0 + 1, state.exif.data(), unsigned(state.exif.size()));
  }
  state.row.resize(std::size_t(width) * 3);
  while (state.info.next_scanline < state.info.image_height) {
    // The source fills the same row buffer for each scanline in turn.
    rows(int(state.info.next_scanline), state.row.data());
    JSAMPROW pointer = state.row.data();
    jpeg_write_scanlines(&state.info, &pointer, 1);
  }
  jpeg_finish_compress(&state.info);
}

// False on a libjpeg error. Only a volatile pointer is used after setjmp.
bool runEncoder(EncoderState& state) {
  EncoderState* volatile guarded = &state;
  if (setjmp(state.error.jump)) return false;
  encodeFrom(*guarded);
  return true;
}

// Rejects an empty size before any allocation, leaving the file untouched.
bool encodeTo(std::FILE* file, int width, int height, const RgbRowSource& rows, const JpegEncoding& encoding) {
  if (width <= 0 || height <= 0) return false;
  auto state = std::make_unique<EncoderState>();
  state->info.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = jumpOnError;
  state->file = file;
  state->width = width;
  state->height = height;
  state->rows = &rows;
  state->encoding = &encoding;
  const bool finished = runEncoder(*state);
  // Frees libjpeg's memory both after success and after a jump.
  jpeg_destroy_compress(&state->info);
  return finished;
}

RgbRowSource bitmapRows(const ui::Bitmap& bitmap) {
  return [&bitmap](int y, std::uint8_t* rgb) {
    // Each 32-bit pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top
    // byte is dropped. The bitmap is captured by reference, so it must outlive the row source.
    const std::uint32_t* pixel = bitmap.pixels.data() + std::size_t(y) * std::size_t(bitmap.width);
    for (int x = 0; x < bitmap.width; ++x, ++pixel) {
      rgb[x * 3] = std::uint8_t(*pixel >> 16);
      rgb[x * 3 + 1] = std::uint8_t(*pixel >> 8);
      rgb[x * 3 + 2] = std::uint8_t(*pixel);
    }
  };
}

}  // namespace

bool writeJpeg(const std::filesystem::path& path, int width, int height, const RgbRowSource& rows,
               const JpegEncoding& encoding) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool encoded = encodeTo(file, width, height, rows, encoding);
  // fclose flushes buffered output, so a failure there also counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  return encoded && closed;
}

bool writeJpeg(const std::filesystem::path& path, const ui::Bitmap& bitmap, const JpegEncoding& encoding) {
  return writeJpeg(path, bitmap.width, bitmap.height, bitmapRows(bitmap), encoding);
}

std::string encodeJpeg(const ui::Bitmap& bitmap, const JpegEncoding& encoding) {
  char* buffer = nullptr;
  std::size_t length = 0;
  // open_memstream's buffer and length are valid only after fclose. They are copied into the
  // string, and the buffer is freed in every case.
  std::FILE* file = open_memstream(&buffer, &length);
  if (file == nullptr) return {};
  const bool encoded = encodeTo(file, bitmap.width, bitmap.height, bitmapRows(bitmap), encoding);
  std::fclose(file);
  std::string bytes = encoded && buffer != nullptr ? std::string(buffer, length) : std::string();
  std::free(buffer);
  return bytes;
}

}  // namespace purrcast::images
