// JPEG through libjpeg-turbo: scaled decoding (M/8) to just above the planned size, then the
// shrinking writer; EXIF orientation from the APP1 marker. libjpeg reports errors by longjmp, so
// everything that outlives a jump lives in one heap state and the jumping function holds no
// objects with destructors.
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "images/decode_plan.h"
#include "images/decoders.h"
#include "images/shrinking_writer.h"

namespace purrcast::images {
namespace {

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  int code = 0;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  manager->code = info->err->msg_code;
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrorManager error{};
  std::optional<ShrinkingWriter> writer;
  std::vector<std::uint8_t> row;
  RowLayout layout = RowLayout::rgb;
  bool tooLarge = false;
  std::string detail;
  const EncodedInput* input = nullptr;
  const DecodeOptions* options = nullptr;
};

int orientationFromMarkers(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6) continue;
    std::span<const std::uint8_t> payload(marker->data, marker->data_length);
    if (payload[0] == 'E' && payload[1] == 'x' && payload[2] == 'i' && payload[3] == 'f' && payload[4] == 0) {
      return exifOrientation(payload);
    }
  }
  return 1;
}

// The decoding itself; libjpeg may jump out of it at any call, so it holds no destructible locals.
void decodeInto(JpegState& state) {
  const EncodedInput& input = *state.input;
  const DecodeOptions& options = *state.options;
  jpeg_create_decompress(&state.info);
  state.info.mem->max_memory_to_use = static_cast<long>(options.maximumDecoderBytes);
  if (input.file != nullptr) {
    jpeg_stdio_src(&state.info, input.file);
  } else {
    jpeg_mem_src(&state.info, input.bytes.data(), static_cast<unsigned long>(input.bytes.size()));
  }
  jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&state.info, TRUE);
  if (exceedsSourceLimits(state.info.image_width, state.info.image_height, options)) {
    state.tooLarge = true;
    state.detail = std::to_string(state.info.image_width) + " x " + std::to_string(state.info.image_height) +
                   " pixels is more than a photo may have";
    return;
  }
  const int orientation = orientationFromMarkers(state.info);
  const DecodePlan firstPlan = planDecode(int(state.info.image_width), int(state.info.image_height), orientation, options);
  // The smallest M/8 that still leaves at least the planned pixels.
  int eighths = 1;
  while (eighths < 8 && eighths < firstPlan.scale * 8 - 1e-9) ++eighths;
  state.info.scale_num = static_cast<unsigned int>(eighths);
  state.info.scale_denom = 8;
  switch (state.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      state.info.out_color_space = JCS_GRAYSCALE;
      state.layout = RowLayout::gray;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      state.info.out_color_space = JCS_CMYK;
      state.layout = RowLayout::cmykInverted;
      break;
    default:
      state.info.out_color_space = JCS_RGB;
      state.layout = RowLayout::rgb;
      break;
  }
  jpeg_start_decompress(&state.info);
  const DecodePlan plan =
      planDecode(int(state.info.output_width), int(state.info.output_height), orientation, options);
  state.writer.emplace(int(state.info.output_width), int(state.info.output_height), plan);
  state.row.resize(std::size_t(state.info.output_width) * std::size_t(state.info.output_components));
  while (state.info.output_scanline < state.info.output_height) {
    JSAMPROW rowPointer = state.row.data();
    if (jpeg_read_scanlines(&state.info, &rowPointer, 1) != 1) break;
    state.writer->addRow(state.row.data(), state.layout);
  }
  jpeg_finish_decompress(&state.info);
}

// False when libjpeg gave up (the message is in the state). Only a volatile pointer is used
// after setjmp, so nothing here can be clobbered by the jump.
bool runDecoder(JpegState& state) {
  JpegState* volatile guarded = &state;
  if (setjmp(state.error.jump)) return false;
  decodeInto(*guarded);
  return true;
}

}  // namespace

DecodeResult decodeJpeg(const EncodedInput& input, const DecodeOptions& options) {
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = jumpOnError;
  state->error.base.emit_message = ignoreMessage;
  state->input = &input;
  state->options = &options;
  const bool finished = runDecoder(*state);
  jpeg_destroy_decompress(&state->info);
  if (!finished) {
    if (state->error.code == JERR_IMAGE_TOO_BIG) {
      return DecodeResult::failure(DecodeError::tooLarge, state->error.message, ImageFormat::jpeg);
    }
    if (state->error.code == JERR_NO_BACKING_STORE || state->error.code == JERR_OUT_OF_MEMORY) {
      return DecodeResult::failure(DecodeError::tooLarge, "needs more memory than a widget has (" +
                                   std::string(state->error.message) + ")", ImageFormat::jpeg);
    }
    return DecodeResult::failure(DecodeError::corrupt, state->error.message, ImageFormat::jpeg);
  }
  if (state->tooLarge) return DecodeResult::failure(DecodeError::tooLarge, state->detail, ImageFormat::jpeg);
  if (!state->writer) return DecodeResult::failure(DecodeError::corrupt, "no picture", ImageFormat::jpeg);
  return DecodeResult::success(state->writer->finish(), ImageFormat::jpeg);
}

}  // namespace purrcast::images
