// HEIC through libheif. libheif has no scaled decoding, so the primary picture is decoded whole
// (rotation and mirroring from the container already applied) and then shrunk, so only pictures
// whose full-size pixels fit the decoder's memory allowance are accepted (about 5 megapixels for a
// widget; the host's `photo set` converts bigger ones to a widget-sized JPEG on the way in).
// libheif and its codecs (x265, libde265, dav1d, aom) are loaded at the first HEIC photo rather
// than by every render process: most widgets never see one.
#include "images/decoders.h"

#if PURRCAST_HAVE_HEIF
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "images/decode_plan.h"
#include "images/shrinking_writer.h"
#include "system/loaded_library.h"
#endif

namespace purrcast::images {

#if PURRCAST_HAVE_HEIF
namespace {

struct HeifLibrary {
  decltype(&::heif_context_alloc) contextAlloc = nullptr;
  decltype(&::heif_context_free) contextFree = nullptr;
  decltype(&::heif_context_read_from_memory_without_copy) readFromMemory = nullptr;
  decltype(&::heif_context_get_primary_image_handle) primaryImageHandle = nullptr;
  decltype(&::heif_image_handle_get_width) handleWidth = nullptr;
  decltype(&::heif_image_handle_get_height) handleHeight = nullptr;
  decltype(&::heif_image_handle_release) handleRelease = nullptr;
  decltype(&::heif_decode_image) decodeImage = nullptr;
  decltype(&::heif_image_get_plane_readonly) planeReadonly = nullptr;
  decltype(&::heif_image_get_width) imageWidth = nullptr;
  decltype(&::heif_image_get_height) imageHeight = nullptr;
  decltype(&::heif_image_release) imageRelease = nullptr;
};

// The library, loaded once per process (and never unloaded), or nullptr.
const HeifLibrary* heifLibrary() {
  static std::once_flag once;
  static HeifLibrary library;
  static bool loaded = false;
  std::call_once(once, [] {
    system::LoadedLibrary heif("libheif.so.1");
    loaded = heif.resolve("heif_context_alloc", library.contextAlloc) &
             heif.resolve("heif_context_free", library.contextFree) &
             heif.resolve("heif_context_read_from_memory_without_copy", library.readFromMemory) &
             heif.resolve("heif_context_get_primary_image_handle", library.primaryImageHandle) &
             heif.resolve("heif_image_handle_get_width", library.handleWidth) &
             heif.resolve("heif_image_handle_get_height", library.handleHeight) &
             heif.resolve("heif_image_handle_release", library.handleRelease) &
             heif.resolve("heif_decode_image", library.decodeImage) &
             heif.resolve("heif_image_get_plane_readonly", library.planeReadonly) &
             heif.resolve("heif_image_get_width", library.imageWidth) &
             heif.resolve("heif_image_get_height", library.imageHeight) &
             heif.resolve("heif_image_release", library.imageRelease);
  });
  return loaded ? &library : nullptr;
}

DecodeResult heifFailure(DecodeError error, const heif_error& cause) {
  return DecodeResult::failure(error, cause.message != nullptr ? cause.message : "libheif error", ImageFormat::heif);
}

}  // namespace

DecodeResult decodeHeif(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  const HeifLibrary* library = heifLibrary();
  if (library == nullptr) return DecodeResult::failure(DecodeError::unsupported, "libheif could not be loaded", ImageFormat::heif);
  const HeifLibrary& heif = *library;
  auto contextDeleter = [&heif](heif_context* context) { heif.contextFree(context); };
  auto handleDeleter = [&heif](heif_image_handle* handle) { heif.handleRelease(handle); };
  auto imageDeleter = [&heif](heif_image* image) { heif.imageRelease(image); };
  std::unique_ptr<heif_context, decltype(contextDeleter)> context(heif.contextAlloc(), contextDeleter);
  if (!context) return DecodeResult::failure(DecodeError::unsupported, "libheif did not start", ImageFormat::heif);
  heif_error error = heif.readFromMemory(context.get(), bytes.data(), bytes.size(), nullptr);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  heif_image_handle* rawHandle = nullptr;
  error = heif.primaryImageHandle(context.get(), &rawHandle);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  std::unique_ptr<heif_image_handle, decltype(handleDeleter)> handle(rawHandle, handleDeleter);
  const int width = heif.handleWidth(handle.get());
  const int height = heif.handleHeight(handle.get());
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
  error = heif.decodeImage(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
  if (error.code != heif_error_Ok) return heifFailure(DecodeError::corrupt, error);
  std::unique_ptr<heif_image, decltype(imageDeleter)> image(rawImage, imageDeleter);
  int stride = 0;
  const std::uint8_t* plane = heif.planeReadonly(image.get(), heif_channel_interleaved, &stride);
  const int decodedWidth = heif.imageWidth(image.get(), heif_channel_interleaved);
  const int decodedHeight = heif.imageHeight(image.get(), heif_channel_interleaved);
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
