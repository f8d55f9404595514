// HEIC (and AVIF) through libheif, loaded with its codecs (libde265, x265, dav1d, aom) at the
// first HEIC photo rather than by every render process. libheif has no scaled decoding and holds
// a picture whole while decoding it (its decoded planes, then the RGBA copy: about 7 bytes a
// pixel), so:
//  - a picture small enough is decoded whole (rotation and mirroring applied by libheif);
//  - a grid picture, as phones store every 12 and 48-megapixel photo (512 x 512 coded tiles), is
//    decoded one tile at a time: each tile is wrapped in a HEIF file of its own (heif_container)
//    for libheif and streamed into the shrinking writer; tiles no widget shows are skipped;
//  - anything else decodes its embedded thumbnail, when it has one that fits.
#include "images/decoders.h"

#if PURRCAST_HAVE_HEIF
#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "images/decode_plan.h"
#include "images/heif_container.h"
#include "images/shrinking_writer.h"
#include "system/loaded_library.h"
#endif

namespace purrcast::images {

#if PURRCAST_HAVE_HEIF
namespace {

// libheif's peak while decoding a picture whole, per pixel: the codec's planes, libheif's copy
// of them and the RGBA conversion.
constexpr std::uint64_t kWholeDecodeBytesPerPixel = 7;
// A tile's coded data is refused past this (a 512 x 512 tile is a few hundred kilobytes).
constexpr std::size_t kMaximumTileBytes = 16u << 20;
// Each tile costs a decoder start: a grid of tiny tiles would take minutes. Phones write 512 x 512
// tiles, 432 for a 108-megapixel photo.
constexpr std::size_t kMaximumTiles = 1024;

struct HeifLibrary {
  decltype(&::heif_context_alloc) contextAlloc = nullptr;
  decltype(&::heif_context_free) contextFree = nullptr;
  decltype(&::heif_context_read_from_memory_without_copy) readFromMemory = nullptr;
  decltype(&::heif_context_get_primary_image_handle) primaryImageHandle = nullptr;
  decltype(&::heif_image_handle_get_width) handleWidth = nullptr;
  decltype(&::heif_image_handle_get_height) handleHeight = nullptr;
  decltype(&::heif_image_handle_get_number_of_thumbnails) thumbnailCount = nullptr;
  decltype(&::heif_image_handle_get_list_of_thumbnail_IDs) thumbnailIds = nullptr;
  decltype(&::heif_image_handle_get_thumbnail) thumbnail = nullptr;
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
             heif.resolve("heif_image_handle_get_number_of_thumbnails", library.thumbnailCount) &
             heif.resolve("heif_image_handle_get_list_of_thumbnail_IDs", library.thumbnailIds) &
             heif.resolve("heif_image_handle_get_thumbnail", library.thumbnail) &
             heif.resolve("heif_image_handle_release", library.handleRelease) &
             heif.resolve("heif_decode_image", library.decodeImage) &
             heif.resolve("heif_image_get_plane_readonly", library.planeReadonly) &
             heif.resolve("heif_image_get_width", library.imageWidth) &
             heif.resolve("heif_image_get_height", library.imageHeight) &
             heif.resolve("heif_image_release", library.imageRelease);
  });
  return loaded ? &library : nullptr;
}

struct Failure {
  DecodeError error;
  std::string detail;
};

// libheif objects released by their owners.
class Handle {
 public:
  Handle(const HeifLibrary& heif, heif_image_handle* handle) : heif_(heif), handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr) heif_.handleRelease(handle_);
  }
  heif_image_handle* get() const { return handle_; }

 private:
  const HeifLibrary& heif_;
  heif_image_handle* handle_;
};

class Context {
 public:
  explicit Context(const HeifLibrary& heif) : heif_(heif), context_(heif.contextAlloc()) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context() {
    if (context_ != nullptr) heif_.contextFree(context_);
  }
  // The primary picture of the bytes (which must outlive the context), or why not.
  std::optional<Failure> open(std::span<const std::uint8_t> bytes, heif_image_handle*& primary) {
    if (context_ == nullptr) return Failure{DecodeError::unsupported, "libheif did not start"};
    heif_error error = heif_.readFromMemory(context_, bytes.data(), bytes.size(), nullptr);
    if (error.code == heif_error_Ok) error = heif_.primaryImageHandle(context_, &primary);
    if (error.code != heif_error_Ok) return Failure{DecodeError::corrupt, error.message != nullptr ? error.message : "libheif error"};
    return std::nullopt;
  }

 private:
  const HeifLibrary& heif_;
  heif_context* context_;
};

// Decodes a picture whole to RGBA and hands its rows to `use(plane, stride, width, height)`.
template <class Use>
std::optional<Failure> decodeRgba(const HeifLibrary& heif, heif_image_handle* handle, Use use) {
  heif_image* raw = nullptr;
  const heif_error error = heif.decodeImage(handle, &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
  if (error.code != heif_error_Ok) return Failure{DecodeError::corrupt, error.message != nullptr ? error.message : "libheif error"};
  auto release = [&heif](heif_image* image) { heif.imageRelease(image); };
  std::unique_ptr<heif_image, decltype(release)> image(raw, release);
  int stride = 0;
  const std::uint8_t* plane = heif.planeReadonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif.imageWidth(image.get(), heif_channel_interleaved);
  const int height = heif.imageHeight(image.get(), heif_channel_interleaved);
  if (plane == nullptr || width <= 0 || height <= 0 || stride < width * 4) {
    return Failure{DecodeError::corrupt, "libheif gave no pixels"};
  }
  use(plane, std::size_t(stride), width, height);
  return std::nullopt;
}

class HeifReader {
 public:
  HeifReader(const HeifLibrary& heif, std::span<const std::uint8_t> bytes, const DecodeOptions& options)
      : heif_(heif), bytes_(bytes), options_(options) {
    summary_.decoder = "libheif";
  }

  DecodeResult decode() {
    Context context(heif_);
    heif_image_handle* rawPrimary = nullptr;
    if (auto failure = context.open(bytes_, rawPrimary)) return fail(*failure);
    const Handle primary(heif_, rawPrimary);
    int width = heif_.handleWidth(primary.get()), height = heif_.handleHeight(primary.get());
    // A grid's size is its own description's, whatever its "ispe" claims: libheif would build
    // the picture that size.
    std::string parseError;
    const auto container = heif::parseContainer(bytes_, parseError);
    const heif::Item* gridItem = nullptr;
    std::optional<heif::Grid> grid;
    if (container) {
      const heif::Item* item = container->item(container->primary);
      if (item != nullptr && item->type == "grid") {
        gridItem = item;
        if (const auto description = heif::itemBytes(*container, *item, bytes_, 64)) grid = heif::parseGrid(*description);
        if (!grid) return fail({DecodeError::corrupt, "malformed grid"});
        if (std::size_t(grid->rows) * std::size_t(grid->columns) > kMaximumTiles) {
          return fail({DecodeError::tooLarge, "a grid of " + std::to_string(grid->rows * grid->columns) +
                                                  " tiles is more than a photo has"});
        }
        width = int(std::min<std::uint32_t>(grid->width, 0x7FFFFFFF));
        height = int(std::min<std::uint32_t>(grid->height, 0x7FFFFFFF));
      }
    }
    summary_.storedWidth = width;
    summary_.storedHeight = height;
    if (exceedsSourceLimits(width, height, options_)) return fail({DecodeError::tooLarge, bombDetail(width, height)});
    const std::uint64_t whole = std::uint64_t(width) * std::uint64_t(height) * kWholeDecodeBytesPerPixel;
    if (whole <= options_.maximumDecoderBytes) {
      summary_.source = "the whole picture";
      return finish(decodeWhole(primary.get()));
    }
    std::string reason = "decoding it whole would need " + megabytes(whole);
    if (gridItem != nullptr) {
      std::optional<Failure> failure = decodeGrid(*container, *gridItem, *grid);
      if (!failure) return DecodeResult::success(writer_->finish(), ImageFormat::heif, summary_);
      if (failure->error != DecodeError::tooLarge) return fail(*failure);
      reason = failure->detail;
    }
    return decodeThumbnail(primary.get(), reason);
  }

 private:
  DecodeResult fail(const Failure& failure) {
    return DecodeResult::failure(failure.error, failure.detail, ImageFormat::heif, summary_);
  }
  DecodeResult finish(const std::optional<Failure>& failure) {
    if (failure) return fail(*failure);
    return DecodeResult::success(writer_->finish(), ImageFormat::heif, summary_);
  }

  // Rotation and mirroring are applied by libheif, so the rows come upright.
  std::optional<Failure> decodeWhole(heif_image_handle* handle) {
    return decodeRgba(heif_, handle, [this](const std::uint8_t* plane, std::size_t stride, int width, int height) {
      writer_.emplace(width, height, planDecode(width, height, 1, options_));
      for (int y = 0; y < height; ++y) writer_->addRow(plane + std::size_t(y) * stride, RowLayout::rgba);
    });
  }

  DecodeResult decodeThumbnail(heif_image_handle* primary, const std::string& reason) {
    const int count = heif_.thumbnailCount(primary);
    std::vector<heif_item_id> ids(std::size_t(std::clamp(count, 0, 16)));
    heif_.thumbnailIds(primary, ids.data(), int(ids.size()));
    // The largest thumbnail that fits.
    std::optional<heif_item_id> best;
    std::uint64_t bestPixels = 0;
    for (heif_item_id id : ids) {
      heif_image_handle* raw = nullptr;
      if (heif_.thumbnail(primary, id, &raw).code != heif_error_Ok) continue;
      const Handle thumbnail(heif_, raw);
      const std::uint64_t pixels = std::uint64_t(heif_.handleWidth(raw)) * std::uint64_t(heif_.handleHeight(raw));
      if (pixels * kWholeDecodeBytesPerPixel <= options_.maximumDecoderBytes && pixels > bestPixels) {
        best = id;
        bestPixels = pixels;
      }
    }
    if (!best) return fail({DecodeError::tooLarge, reason + ", more than a widget has, and it holds no thumbnail that fits"});
    heif_image_handle* raw = nullptr;
    if (heif_.thumbnail(primary, *best, &raw).code != heif_error_Ok) return fail({DecodeError::corrupt, "unreadable thumbnail"});
    const Handle thumbnail(heif_, raw);
    summary_.source = "the embedded " + std::to_string(heif_.handleWidth(raw)) + " x " +
                      std::to_string(heif_.handleHeight(raw)) + " thumbnail, as " + reason;
    return finish(decodeWhole(raw));
  }

  std::optional<Failure> decodeGrid(const heif::Container& container, const heif::Item& gridItem, const heif::Grid& layout) {
    const heif::Grid* grid = &layout;
    const std::vector<std::uint32_t> tiles = container.referenced("dimg", gridItem.id);
    if (tiles.size() != std::size_t(grid->rows) * std::size_t(grid->columns)) return Failure{DecodeError::corrupt, "malformed grid"};
    const heif::Item* first = container.item(tiles.front());
    const heif::Property* firstExtent = first != nullptr ? container.property(*first, "ispe") : nullptr;
    const auto tileSize = firstExtent != nullptr ? heif::spatialExtent(*firstExtent) : std::nullopt;
    if (!tileSize || (*tileSize)[0] == 0 || (*tileSize)[1] == 0 ||
        std::uint64_t((*tileSize)[0]) * std::uint64_t(grid->columns) < grid->width ||
        std::uint64_t((*tileSize)[1]) * std::uint64_t(grid->rows) < grid->height) {
      return Failure{DecodeError::corrupt, "the grid's tiles do not cover it"};
    }
    const int tileWidth = int((*tileSize)[0]), tileHeight = int((*tileSize)[1]);
    if (std::uint64_t(tileWidth) * std::uint64_t(tileHeight) * kWholeDecodeBytesPerPixel > options_.maximumDecoderBytes) {
      return Failure{DecodeError::tooLarge, "its " + std::to_string(tileWidth) + " x " + std::to_string(tileHeight) +
                                                " tiles need too much memory each"};
    }
    const int width = int(grid->width), height = int(grid->height);
    summary_.storedWidth = width;
    summary_.storedHeight = height;
    summary_.orientation = heif::orientationOfTransforms(container, gridItem);
    summary_.source = "the " + std::to_string(grid->columns) + " x " + std::to_string(grid->rows) + " grid of " +
                      std::to_string(tileWidth) + " x " + std::to_string(tileHeight) + " tiles, one tile at a time";
    const DecodePlan plan = planDecode(width, height, summary_.orientation, options_);
    writer_.emplace(width, height, plan);
    const heif::Property* gridColour = container.property(gridItem, "colr");
    for (int row = 0; row < grid->rows; ++row) {
      const int y = row * tileHeight;
      if (y >= height || y + tileHeight <= plan.cropY || y >= plan.cropY + plan.cropHeight) continue;
      for (int column = 0; column < grid->columns; ++column) {
        const int x = column * tileWidth;
        if (x >= width || x + tileWidth <= plan.cropX || x >= plan.cropX + plan.cropWidth) continue;  // no widget shows it
        const heif::Item* tile = container.item(tiles[std::size_t(row) * std::size_t(grid->columns) + std::size_t(column)]);
        if (auto failure = decodeTile(container, tile, gridColour, x, y)) return failure;
      }
    }
    return std::nullopt;
  }

  std::optional<Failure> decodeTile(const heif::Container& container, const heif::Item* tile, const heif::Property* gridColour,
                                    int x, int y) {
    if (tile == nullptr || (tile->type != "hvc1" && tile->type != "av01")) return Failure{DecodeError::corrupt, "a grid tile is not a coded picture"};
    const auto data = heif::itemBytes(container, *tile, bytes_, kMaximumTileBytes);
    if (!data) return Failure{DecodeError::corrupt, "a grid tile's data is missing"};
    // The tile's own properties, but not the whole grid's turns (applied once, by the writer).
    std::vector<std::span<const std::uint8_t>> properties;
    bool hasColour = false;
    for (std::size_t index : tile->properties) {
      const heif::Property& property = container.properties[index];
      if (property.type == "irot" || property.type == "imir" || property.type == "clap") continue;
      hasColour = hasColour || property.type == "colr";
      properties.push_back(property.box);
    }
    if (!hasColour && gridColour != nullptr) properties.push_back(gridColour->box);
    const std::vector<std::uint8_t> file = heif::singleItemFile(tile->type, properties, *data);
    Context context(heif_);
    heif_image_handle* raw = nullptr;
    if (auto failure = context.open(file, raw)) return failure;
    const Handle handle(heif_, raw);
    return decodeRgba(heif_, handle.get(), [&](const std::uint8_t* plane, std::size_t stride, int width, int height) {
      writer_->addTile(x, y, width, height, plane, stride, RowLayout::rgba);
    });
  }

  const HeifLibrary& heif_;
  std::span<const std::uint8_t> bytes_;
  const DecodeOptions& options_;
  DecodeSummary summary_;
  std::optional<ShrinkingWriter> writer_;
};

}  // namespace

DecodeResult decodeHeif(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  const HeifLibrary* library = heifLibrary();
  if (library == nullptr) {
    return DecodeResult::failure(DecodeError::unsupported, "libheif could not be loaded", ImageFormat::heif);
  }
  return HeifReader(*library, bytes, options).decode();
}
#else
DecodeResult decodeHeif(std::span<const std::uint8_t>, const DecodeOptions&) {
  return DecodeResult::failure(DecodeError::unsupported, "built without libheif", ImageFormat::heif);
}
#endif

}  // namespace purrcast::images
