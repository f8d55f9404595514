// One photo decoder reached directly, past the format sniffing: the readers written here (BMP,
// the progressive JPEG DC scans, the HEIC container and its tile-by-tile grid) and the libraries
// loaded at first use (giflib, libtiff) each get a target of their own, so every run spends its
// time inside one format. The decoder is chosen at build time (PURRCAST_FUZZ_DECODER). The limits
// are lowered so a hostile header cannot make the fuzzer spend its time on huge pictures, and
// the memory allowance is small so HEIC grids take the tile path.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "images/coded_picture_size.h"
#include "images/decoders.h"
#include "images/heif_container.h"

namespace images = purrcast::images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  images::DecodeOptions options;
  options.coverWidth = 64;
  options.coverHeight = 64;
  options.maximumOutputPixels = 64 * 64;
  options.maximumSourcePixels = 4'000'000;
  options.maximumSourceSide = 4'000;
  options.maximumDecoderBytes = 256u << 10;
  const std::span<const std::uint8_t> bytes(data, size);
  const images::EncodedInput input{nullptr, bytes};
  const std::string decoder = PURRCAST_FUZZ_DECODER;
  if (decoder == "gif") (void)images::decodeGif(input, options);
  if (decoder == "tiff") (void)images::decodeTiff(input, options);
  if (decoder == "bmp") (void)images::decodeBmp(input, options);
  if (decoder == "jpeg_dc") (void)images::decodeJpegDcScans(input, options);
  if (decoder == "heif") {
    std::string error;
    if (const auto container = images::heif::parseContainer(bytes, error)) {
      for (const auto& item : container->items) {
        const auto itemData = images::heif::itemBytes(*container, item, bytes, 1u << 20);
        const auto* configuration = container->property(item, item.type == "av01" ? "av1C" : "hvcC");
        if (itemData && configuration != nullptr) (void)images::heif::largestCodedSize(item.type, configuration->box, *itemData);
      }
    }
    (void)images::decodeHeif(bytes, options);
  }
  return 0;
}
