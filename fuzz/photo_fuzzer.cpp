// Photos are whatever files the user picked: every format the decoder accepts is reached
// through the sniffing entry point. The limits are lowered so a hostile header cannot make the
// fuzzer spend its time on honest but huge pictures.
#include <cstddef>
#include <cstdint>
#include <span>

#include "images/image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  purrcast::images::DecodeOptions options;
  options.coverWidth = 64;
  options.coverHeight = 64;
  options.maximumOutputPixels = 64 * 64;
  options.maximumSourcePixels = 4'000'000;
  options.maximumSourceSide = 4'000;
  options.maximumDecoderBytes = 16u << 20;
  (void)purrcast::images::decodeImage(std::span<const std::uint8_t>(data, size), options);
  return 0;
}
