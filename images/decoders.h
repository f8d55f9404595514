#pragma once
// The per-format decoders behind decodeImage / decodeImageFile (internal to the images library).
// Each reads either an open file (streamed) or bytes in memory.
#include <cstdint>
#include <cstdio>
#include <span>

#include "images/image_decoding.h"

namespace purrcast::images {

struct EncodedInput {
  std::FILE* file = nullptr;               // when set, read from here (positioned at the start)
  std::span<const std::uint8_t> bytes;     // otherwise these
};

DecodeResult decodeJpeg(const EncodedInput& input, const DecodeOptions& options);
DecodeResult decodePng(const EncodedInput& input, const DecodeOptions& options);
// WebP and HEIC need the whole file in memory.
DecodeResult decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options);
DecodeResult decodeHeif(std::span<const std::uint8_t> bytes, const DecodeOptions& options);

// The EXIF orientation (1 to 8) in an APP1 payload starting "Exif\0\0"; 1 when absent or unreadable.
int exifOrientation(std::span<const std::uint8_t> exifPayload);

}  // namespace purrcast::images
