// WebP through libwebp, loaded at the first WebP photo. libwebp crops and scales a lossy picture
// while decoding, a few rows at a time, straight into the widget-sized bitmap (premultiplied BGRA:
// Cairo's ARGB32 on little-endian machines), whatever the picture's size. A lossless picture, and
// the alpha plane of a lossy one, are decoded whole into libwebp's own buffers first (4 bytes a
// pixel, 2 for the alpha), so those are accepted only while that fits the decoder's memory: the
// format holds no smaller picture to fall back on. The EXIF chunk's orientation is applied.
// Animations are not photos.
#include "images/decoders.h"

#if PURRCAST_HAVE_WEBP
#include <webp/decode.h>

#include <cstring>
#include <mutex>

#include "images/decode_plan.h"
#include "images/shrinking_writer.h"
#include "system/loaded_library.h"
#endif

namespace purrcast::images {

#if PURRCAST_HAVE_WEBP
namespace {

struct WebpLibrary {
  decltype(&::WebPInitDecoderConfigInternal) initConfig = nullptr;
  decltype(&::WebPGetFeaturesInternal) features = nullptr;
  decltype(&::WebPDecode) decode = nullptr;
  decltype(&::WebPFreeDecBuffer) freeBuffer = nullptr;
};

const WebpLibrary* webpLibrary() {
  static std::once_flag once;
  static WebpLibrary library;
  static bool loaded = false;
  std::call_once(once, [] {
    system::LoadedLibrary webp("libwebp.so.7");
    loaded = webp.resolve("WebPInitDecoderConfigInternal", library.initConfig) &
             webp.resolve("WebPGetFeaturesInternal", library.features) & webp.resolve("WebPDecode", library.decode) &
             webp.resolve("WebPFreeDecBuffer", library.freeBuffer);
  });
  return loaded ? &library : nullptr;
}

std::uint32_t little32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

// The orientation in the file's EXIF chunk, 1 without one.
int orientationOfChunks(std::span<const std::uint8_t> bytes) {
  std::size_t offset = 12;  // past "RIFF", the length and "WEBP"
  while (bytes.size() >= 8 && offset <= bytes.size() - 8) {
    const std::uint32_t length = little32(&bytes[offset + 4]);
    if (length > bytes.size() - offset - 8) break;
    if (std::memcmp(&bytes[offset], "EXIF", 4) == 0) {
      return exifOrientationOfTiffBlock(bytes.subspan(offset + 8, length));
    }
    offset += 8 + std::size_t(length) + (length & 1);
  }
  return 1;
}

// What libwebp holds besides the output: a lossless picture whole (and its own output row
// cache), a lossy one's alpha plane and that plane's lossless decoding buffer.
std::uint64_t wholePictureBytes(const WebPBitstreamFeatures& features) {
  const std::uint64_t pixels = std::uint64_t(features.width) * std::uint64_t(features.height);
  if (features.format == 2) return pixels * 4;
  return features.has_alpha != 0 ? pixels * 2 : 0;
}

}  // namespace

DecodeResult decodeWebp(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  DecodeSummary summary;
  summary.decoder = "libwebp";
  const WebpLibrary* library = webpLibrary();
  if (library == nullptr) {
    return DecodeResult::failure(DecodeError::unsupported, "libwebp could not be loaded", ImageFormat::webp, summary);
  }
  WebPDecoderConfig config;
  if (library->initConfig(&config, WEBP_DECODER_ABI_VERSION) == 0) {
    return DecodeResult::failure(DecodeError::unsupported, "libwebp version mismatch", ImageFormat::webp, summary);
  }
  if (library->features(bytes.data(), bytes.size(), &config.input, WEBP_DECODER_ABI_VERSION) != VP8_STATUS_OK) {
    return DecodeResult::failure(DecodeError::corrupt, "unreadable WebP header", ImageFormat::webp, summary);
  }
  summary.storedWidth = config.input.width;
  summary.storedHeight = config.input.height;
  if (config.input.has_animation) {
    return DecodeResult::failure(DecodeError::unsupported, "animated WebP", ImageFormat::webp, summary);
  }
  if (exceedsSourceLimits(config.input.width, config.input.height, options)) {
    return DecodeResult::failure(DecodeError::tooLarge, bombDetail(config.input.width, config.input.height),
                                 ImageFormat::webp, summary);
  }
  const bool lossless = config.input.format == 2;
  const std::uint64_t whole = wholePictureBytes(config.input);
  if (whole > options.maximumDecoderBytes) {
    return DecodeResult::failure(DecodeError::tooLarge,
                                 std::string(lossless ? "a lossless" : "a transparent") + " WebP this large needs " +
                                     megabytes(whole) + " to decode, more than a widget has, and holds no smaller picture",
                                 ImageFormat::webp, summary);
  }
  summary.orientation = orientationOfChunks(bytes);
  const DecodePlan plan = planDecode(config.input.width, config.input.height, summary.orientation, options);
  summary.source = std::string(lossless ? "the whole lossless picture" : "the whole picture") +
                   (plan.outputWidth == plan.cropWidth ? "" : ", scaled while decoding");
  ui::Bitmap stored;
  stored.width = plan.outputWidth;
  stored.height = plan.outputHeight;
  stored.pixels.assign(std::size_t(stored.width) * std::size_t(stored.height), 0);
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
  // Upright pictures go straight into the bitmap; turned ones through the writer, which turns them.
  const bool upright = summary.orientation == 1;
  config.output.colorspace = upright ? MODE_bgrA : MODE_rgbA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(stored.pixels.data());
  config.output.u.RGBA.stride = stored.width * 4;
  config.output.u.RGBA.size = stored.pixels.size() * 4;
  const VP8StatusCode status = library->decode(bytes.data(), bytes.size(), &config);
  library->freeBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    return DecodeResult::failure(DecodeError::corrupt, "WebP decoding failed (status " + std::to_string(int(status)) + ")",
                                 ImageFormat::webp, summary);
  }
  if (upright) return DecodeResult::success(std::move(stored), ImageFormat::webp, std::move(summary));
  DecodePlan turn;
  turn.cropWidth = turn.outputWidth = stored.width;
  turn.cropHeight = turn.outputHeight = stored.height;
  turn.orientation = summary.orientation;
  ShrinkingWriter writer(stored.width, stored.height, turn);
  for (int y = 0; y < stored.height; ++y) {
    writer.addRow(reinterpret_cast<const std::uint8_t*>(stored.pixels.data() + std::size_t(y) * std::size_t(stored.width)),
                  RowLayout::rgbaPremultiplied);
  }
  stored = {};
  return DecodeResult::success(writer.finish(), ImageFormat::webp, std::move(summary));
}
#else
DecodeResult decodeWebp(std::span<const std::uint8_t>, const DecodeOptions&) {
  return DecodeResult::failure(DecodeError::unsupported, "built without libwebp", ImageFormat::webp);
}
#endif

}  // namespace purrcast::images
