// WebP through libwebp, whose decoder crops and scales while decoding, straight into the bitmap
// as premultiplied BGRA (Cairo's ARGB32 on little-endian machines). Animations are not photos.
#include "images/decoders.h"

#if PURRCAST_HAVE_WEBP
#include <webp/decode.h>

#include "images/decode_plan.h"
#endif

namespace purrcast::images {

#if PURRCAST_HAVE_WEBP
DecodeResult decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) {
    return DecodeResult::failure(DecodeError::unsupported, "libwebp version mismatch", ImageFormat::webp);
  }
  if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) {
    return DecodeResult::failure(DecodeError::corrupt, "unreadable WebP header", ImageFormat::webp);
  }
  if (config.input.has_animation) {
    return DecodeResult::failure(DecodeError::unsupported, "animated WebP", ImageFormat::webp);
  }
  if (exceedsSourceLimits(config.input.width, config.input.height, options)) {
    return DecodeResult::failure(DecodeError::tooLarge,
                                 std::to_string(config.input.width) + " x " + std::to_string(config.input.height) +
                                     " pixels is more than a photo may have",
                                 ImageFormat::webp);
  }
  const DecodePlan plan = planDecode(config.input.width, config.input.height, 1, options);
  ui::Bitmap bitmap;
  bitmap.width = plan.outputWidth;
  bitmap.height = plan.outputHeight;
  bitmap.pixels.assign(std::size_t(bitmap.width) * std::size_t(bitmap.height), 0);
  config.options.use_cropping = 1;
  config.options.crop_left = plan.cropX;
  config.options.crop_top = plan.cropY;
  config.options.crop_width = plan.cropWidth;
  config.options.crop_height = plan.cropHeight;
  if (plan.outputWidth != plan.cropWidth || plan.outputHeight != plan.cropHeight) {
    config.options.use_scaling = 1;
    config.options.scaled_width = plan.outputWidth;
    config.options.scaled_height = plan.outputHeight;
  }
  config.output.colorspace = MODE_bgrA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(bitmap.pixels.data());
  config.output.u.RGBA.stride = bitmap.width * 4;
  config.output.u.RGBA.size = bitmap.pixels.size() * 4;
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    return DecodeResult::failure(DecodeError::corrupt, "WebP decoding failed (status " + std::to_string(int(status)) + ")",
                                 ImageFormat::webp);
  }
  return DecodeResult::success(std::move(bitmap), ImageFormat::webp);
}
#else
DecodeResult decodeWebp(std::span<const std::uint8_t>, const DecodeOptions&) {
  return DecodeResult::failure(DecodeError::unsupported, "built without libwebp", ImageFormat::webp);
}
#endif

}  // namespace purrcast::images
