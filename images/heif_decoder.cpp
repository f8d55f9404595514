// HEIC through libheif. libheif has no scaled decoding, so the primary picture is decoded whole
// (rotation and mirroring from the container already applied) and then shrunk, so only pictures
// whose full-size pixels fit the decoder's memory allowance are accepted (about 5 megapixels for a
// widget; the host's `photo set` converts bigger ones to a widget-sized JPEG on the way in).
#include "images/decoders.h"

#if PURRCAST_HAVE_HEIF
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <string>

#include "images/decode_plan.h"
#include "images/shrinking_writer.h"
#endif

namespace purrcast::images {

#if PURRCAST_HAVE_HEIF
namespace {

struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};

DecodeResult heifFailure(DecodeError error, const heif_error& cause) {
  return DecodeResult::failure(error, cause.message != nullptr ? cause.message : "libheif error", ImageFormat::heif);
}

}  // namespace

DecodeResult decodeHeif(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return DecodeResult::failure(DecodeError::unsupported, "libheif did not start", ImageFormat::heif);
  heif_error error = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  heif_image_handle* rawHandle = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
  const int width = heif_image_handle_get_width(handle.get());
  const int height = heif_image_handle_get_height(handle.get());
  // The whole picture is held while decoding (4 bytes a pixel plus the decoder's own planes).
  DecodeOptions heifLimits = options;
  heifLimits.maximumSourcePixels =
      std::min<std::int64_t>(options.maximumSourcePixels, std::int64_t(options.maximumDecoderBytes / 4));
  if (exceedsSourceLimits(width, height, heifLimits)) {
    return DecodeResult::failure(DecodeError::tooLarge,
                                 std::to_string(width) + " x " + std::to_string(height) +
                                     " pixels cannot be decoded in a widget's memory",
                                 ImageFormat::heif);
  }
  heif_image* rawImage = nullptr;
  error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  std::unique_ptr<heif_image, ImageDeleter> image(rawImage);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (plane == nullptr || decodedWidth <= 0 || decodedHeight <= 0 || stride < decodedWidth * 4) {
    return DecodeResult::failure(DecodeError::corrupt, "libheif gave no pixels", ImageFormat::heif);
  }
  ShrinkingWriter writer(decodedWidth, decodedHeight, planDecode(decodedWidth, decodedHeight, 1, options));
  for (int y = 0; y < decodedHeight; ++y) writer.addRow(plane + std::size_t(y) * std::size_t(stride), RowLayout::rgba);
  return DecodeResult::success(writer.finish(), ImageFormat::heif);
}
#else
DecodeResult decodeHeif(std::span<const std::uint8_t>, const DecodeOptions&) {
  return DecodeResult::failure(DecodeError::unsupported, "built without libheif", ImageFormat::heif);
}
#endif

}  // namespace purrcast::images
