#pragma once
// The per-format decoders behind decodeImage / decodeImageFile (internal to the images library).
// Each reads either an open file (streamed) or bytes in memory (a mapped file or a buffer).
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "images/image_decoding.h"

namespace purrcast::images {

struct EncodedInput {
  std::FILE* file = nullptr;            // when set, read from here (positioned at the start)
  std::span<const std::uint8_t> bytes;  // otherwise these

  // Reads up to `length` bytes at `offset` without moving the stream; the count read.
  std::size_t readAt(std::uint64_t offset, void* into, std::size_t length) const;
  std::uint64_t size() const;
};

DecodeResult decodeJpeg(const EncodedInput& input, const DecodeOptions& options);
DecodeResult decodePng(const EncodedInput& input, const DecodeOptions& options);
DecodeResult decodeGif(const EncodedInput& input, const DecodeOptions& options);
DecodeResult decodeBmp(const EncodedInput& input, const DecodeOptions& options);
DecodeResult decodeTiff(const EncodedInput& input, const DecodeOptions& options);
// WebP and HEIC need the whole file in memory.
DecodeResult decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options);
DecodeResult decodeHeif(std::span<const std::uint8_t> bytes, const DecodeOptions& options);

// Progressive JPEGs too large to decode whole: their DC scans, an eighth of the picture's size.
DecodeResult decodeJpegDcScans(const EncodedInput& input, const DecodeOptions& options);

// The EXIF orientation (1 to 8) in an APP1 payload starting "Exif\0\0"; 1 when absent or unreadable.
int exifOrientation(std::span<const std::uint8_t> exifPayload);
// The same for a bare TIFF-structured EXIF block (as PNG's eXIf, WebP's EXIF and HEIC's Exif hold).
int exifOrientationOfTiffBlock(std::span<const std::uint8_t> tiffBlock);

// "W x H pixels is more than a photo may have": the detail of a refused bomb.
std::string bombDetail(std::int64_t width, std::int64_t height);
std::string megabytes(std::uint64_t bytes);

}  // namespace purrcast::images
