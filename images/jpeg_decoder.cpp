// JPEG through libjpeg-turbo: scaled decoding (M/8) to just above the planned size, then the
// shrinking writer; EXIF orientation from the APP1 marker. A progressive JPEG is held whole as
// coefficients while decoding (3 bytes a pixel), so one too large for that is read through its DC
// scans instead (jpeg_dc_decoder.cpp). libjpeg reports errors by longjmp, so everything that
// outlives a jump lives in one heap state and the jumping function holds no objects with
// destructors.
#include <algorithm>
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

// A cut file shows when at least this much of its picture arrived; less is mostly grey, not a photo.
constexpr double kMinimumPresentFraction = 0.9;

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  int code = 0;
  // Set when the data ended before the picture did: the share of the picture's rows that arrived.
  std::optional<double> presentFraction;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  manager->code = info->err->msg_code;
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// The share of the picture's rows that have all their components' coarse (DC) data, when the data
// ends during the scan being read: earlier scans are complete, later ones missing.
double presentFractionAtEnd(const jpeg_decompress_struct& info) {
  const double scanProgress =
      info.total_iMCU_rows > 0 ? double(info.input_iMCU_row) / double(info.total_iMCU_rows) : 0;
  if (!info.progressive_mode) return scanProgress;
  const bool firstDcScan = info.Ss == 0 && info.Ah == 0;
  double present = 1;
  for (int component = 0; component < info.num_components; ++component) {
    bool inThisScan = false;
    for (int index = 0; index < info.comps_in_scan; ++index) {
      if (info.cur_comp_info[index] != nullptr && info.cur_comp_info[index]->component_index == component) inThisScan = true;
    }
    if (inThisScan && firstDcScan) {
      present = std::min(present, scanProgress);
    } else if (info.coef_bits == nullptr || info.coef_bits[component][0] < 0) {
      present = 0;  // this component's coarse data never arrived
    }
  }
  return present;
}

void recordMessage(j_common_ptr info, int level) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  if (level >= 0 || info->err->msg_code != JWRN_JPEG_EOF || manager->presentFraction || !info->is_decompressor) {
    return;
  }
  manager->presentFraction = presentFractionAtEnd(*reinterpret_cast<j_decompress_ptr>(info));
}

struct JpegState {
  jpeg_decompress_struct info{};
  JpegErrorManager error{};
  std::optional<ShrinkingWriter> writer;
  std::vector<std::uint8_t> row;
  RowLayout layout = RowLayout::rgb;
  bool tooLarge = false;
  bool multipleScans = false;
  bool needsDcScans = false;
  std::string detail;
  DecodeSummary summary;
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

// What libjpeg holds for a picture it must buffer whole: every coefficient of every block.
std::uint64_t wholePictureCoefficientBytes(const jpeg_decompress_struct& info) {
  std::uint64_t bytes = 0;
  for (int index = 0; index < info.num_components; ++index) {
    const jpeg_component_info& component = info.comp_info[index];
    const auto roundUp = [](std::uint64_t value, std::uint64_t multiple) {
      return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
    };
    bytes += roundUp(component.width_in_blocks, std::uint64_t(component.h_samp_factor)) *
             roundUp(component.height_in_blocks, std::uint64_t(component.v_samp_factor)) * sizeof(JBLOCK);
  }
  return bytes;
}

std::string scaleSource(int eighths) {
  if (eighths == 8) return "the whole picture";
  return "the whole picture, scaled " + std::to_string(eighths) + "/8 while decoding";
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
  state.summary.storedWidth = int(state.info.image_width);
  state.summary.storedHeight = int(state.info.image_height);
  if (exceedsSourceLimits(state.info.image_width, state.info.image_height, options)) {
    state.tooLarge = true;
    state.detail = bombDetail(state.info.image_width, state.info.image_height);
    return;
  }
  state.multipleScans = jpeg_has_multiple_scans(&state.info) != 0;
  if (state.multipleScans && wholePictureCoefficientBytes(state.info) > options.maximumDecoderBytes) {
    state.needsDcScans = true;
    return;
  }
  const int orientation = orientationFromMarkers(state.info);
  state.summary.orientation = orientation;
  const DecodePlan firstPlan = planDecode(int(state.info.image_width), int(state.info.image_height), orientation, options);
  // The smallest M/8 that still leaves at least the planned pixels.
  int eighths = 1;
  while (eighths < 8 && eighths < firstPlan.scale * 8 - 1e-9) ++eighths;
  state.info.scale_num = static_cast<unsigned int>(eighths);
  state.info.scale_denom = 8;
  state.summary.source = scaleSource(eighths);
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

std::string percent(double fraction) { return std::to_string(static_cast<int>(fraction * 100)) + " %"; }

}  // namespace

DecodeResult decodeJpeg(const EncodedInput& input, const DecodeOptions& options) {
  auto state = std::make_unique<JpegState>();
  state->info.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = jumpOnError;
  state->error.base.emit_message = recordMessage;
  state->input = &input;
  state->options = &options;
  state->summary.decoder = "libjpeg-turbo";
  const bool finished = runDecoder(*state);
  jpeg_destroy_decompress(&state->info);
  DecodeSummary& summary = state->summary;
  if (!finished) {
    if (state->error.code == JERR_IMAGE_TOO_BIG) {
      return DecodeResult::failure(DecodeError::tooLarge, state->error.message, ImageFormat::jpeg, summary);
    }
    const bool outOfMemory = state->error.code == JERR_NO_BACKING_STORE || state->error.code == JERR_OUT_OF_MEMORY;
    if (outOfMemory && state->multipleScans) {
      // Just past the estimate: libjpeg's own buffers came on top of the coefficients.
      if (input.file != nullptr) std::rewind(input.file);
      return decodeJpegDcScans(input, options);
    }
    if (outOfMemory) {
      return DecodeResult::failure(DecodeError::tooLarge, "needs more memory than a widget has (" +
                                   std::string(state->error.message) + ")", ImageFormat::jpeg, summary);
    }
    return DecodeResult::failure(DecodeError::corrupt, state->error.message, ImageFormat::jpeg, summary);
  }
  if (state->tooLarge) return DecodeResult::failure(DecodeError::tooLarge, state->detail, ImageFormat::jpeg, summary);
  if (state->needsDcScans) {
    if (input.file != nullptr) std::rewind(input.file);
    return decodeJpegDcScans(input, options);
  }
  if (!state->writer) return DecodeResult::failure(DecodeError::corrupt, "no picture", ImageFormat::jpeg, summary);
  if (const auto present = state->error.presentFraction) {
    if (*present < kMinimumPresentFraction) {
      return DecodeResult::failure(DecodeError::corrupt, "the file ends after " + percent(*present) + " of the picture",
                                   ImageFormat::jpeg, summary);
    }
    if (*present < 1) summary.source += " (the file ends early: " + percent(*present) + " of it)";
  }
  return DecodeResult::success(state->writer->finish(), ImageFormat::jpeg, std::move(summary));
}

}  // namespace purrcast::images
