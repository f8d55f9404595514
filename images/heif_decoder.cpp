// HEIC (and AVIF) through libheif, loaded with its codecs (libde265, x265, dav1d, aom) at the
// first HEIC photo rather than by every render process. libheif has no scaled decoding and holds
// a picture whole while decoding it (its decoded planes, then the RGBA copy: about 7 bytes a
// pixel), and trusts a picture's coded parameter sets over its claimed size (coded_picture_size),
// so:
//  - a coded picture small enough, by both sizes and with its alpha plane, is decoded whole
//    (rotation and mirroring applied by libheif);
//  - a grid picture, as phones store every 12 and 48-megapixel photo (512 x 512 coded tiles), is
//    decoded one tile at a time: each tile is wrapped in a HEIF file of its own (heif_container)
//    for libheif and streamed into the shrinking writer; tiles no widget shows are skipped;
//  - anything else (too large, or another kind of derived picture) decodes its embedded
//    thumbnail, when it has one that fits.
#include "images/decoders.h"

#if PURRCAST_HAVE_HEIF
#include <libheif/heif.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "images/coded_picture_size.h"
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
    summary_.storedWidth = heif_.handleWidth(primary.get());
    summary_.storedHeight = heif_.handleHeight(primary.get());
    // What libheif would allocate is known only from the container itself (a grid's own
    // description, a coded picture's parameter sets): a container this reader cannot follow is
    // not handed to libheif, however leniently libheif reads it.
    std::string parseError;
    const auto container = heif::parseContainer(bytes_, parseError);
    if (!container) return fail({DecodeError::corrupt, "malformed HEIF container: " + parseError});
    const heif::Item* item = container->item(container->primary);
    if (item == nullptr) return fail({DecodeError::corrupt, "the primary picture is not among the items"});
    if (item->type == "grid") return decodeGrid(*container, *item, primary.get());
    if (!isCoded(*item)) {
      return decodeThumbnail(*container, primary.get(), "it is a derived picture ('" + item->type + "')",
                             DecodeError::unsupported);
    }
    if (exceedsSourceLimits(summary_.storedWidth, summary_.storedHeight, options_)) {
      return fail({DecodeError::tooLarge, bombDetail(summary_.storedWidth, summary_.storedHeight)});
    }
    const PictureCost cost = costOf(*container, *item);
    if (cost.failure) return fail(*cost.failure);
    if (cost.bytes <= options_.maximumDecoderBytes) {
      summary_.source = "the whole picture";
      return finish(decodeWhole(primary.get()));
    }
    return decodeThumbnail(*container, primary.get(), "decoding it whole would need " + megabytes(cost.bytes),
                           DecodeError::tooLarge);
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

  static bool isCoded(const heif::Item& item) { return item.type == "hvc1" || item.type == "av01"; }

  // The size an item's "ispe" claims; {0, 0} without one.
  static std::array<std::uint32_t, 2> claimedSize(const heif::Container& container, const heif::Item& item) {
    const heif::Property* extent = container.property(item, "ispe");
    return extent != nullptr ? heif::spatialExtent(*extent).value_or(std::array<std::uint32_t, 2>{0, 0})
                             : std::array<std::uint32_t, 2>{0, 0};
  }

  static std::uint64_t wholeDecodeBytes(std::uint64_t pixels) {
    constexpr std::uint64_t kLargest = ~std::uint64_t(0);
    return pixels > kLargest / kWholeDecodeBytesPerPixel ? kLargest : pixels * kWholeDecodeBytesPerPixel;
  }

  // The largest picture a coded item's parameter sets declare (codedCost weighs it against the
  // item's claimed size).
  std::optional<heif::CodedSize> codedSize(const heif::Container& container, const heif::Item& item,
                                           std::span<const std::uint8_t> data) const {
    const heif::Property* configuration = container.property(item, item.type == "hvc1" ? "hvcC" : "av1C");
    return heif::largestCodedSize(item.type, configuration != nullptr ? configuration->box : std::span<const std::uint8_t>{}, data);
  }

  struct PictureCost {
    std::uint64_t bytes = 0;  // libheif's peak while decoding it whole
    std::optional<Failure> failure;
  };
  // A coded item and the auxiliary pictures (an alpha plane) libheif decodes with it.
  PictureCost costOf(const heif::Container& container, const heif::Item& item) const {
    PictureCost cost = codedCost(container, item);
    for (const heif::Reference& reference : container.references) {
      if (cost.failure || cost.bytes > options_.maximumDecoderBytes) break;
      if (reference.type != "auxl" || std::find(reference.to.begin(), reference.to.end(), item.id) == reference.to.end()) continue;
      const heif::Item* auxiliary = container.item(reference.from);
      if (auxiliary == nullptr || !isCoded(*auxiliary)) {
        return {0, Failure{DecodeError::unsupported, "its auxiliary picture is not a coded one"}};
      }
      const PictureCost more = codedCost(container, *auxiliary);
      if (more.failure) return more;
      cost.bytes = more.bytes > ~std::uint64_t(0) - cost.bytes ? ~std::uint64_t(0) : cost.bytes + more.bytes;
    }
    return cost;
  }

  PictureCost codedCost(const heif::Container& container, const heif::Item& item) const {
    const auto claimed = claimedSize(container, item);
    const std::uint64_t claimedPixels = std::uint64_t(claimed[0]) * std::uint64_t(claimed[1]);
    // Too large already: its data need not be read.
    if (wholeDecodeBytes(claimedPixels) > options_.maximumDecoderBytes) return {wholeDecodeBytes(claimedPixels), std::nullopt};
    const auto data = heif::itemBytes(container, item, bytes_, std::max(kMaximumTileBytes, options_.maximumDecoderBytes));
    if (!data) return {0, Failure{DecodeError::corrupt, "the picture's coded data is missing or too long"}};
    const auto coded = codedSize(container, item, *data);
    if (!coded) return {0, Failure{DecodeError::corrupt, "the picture's parameter set is unreadable"}};
    return {wholeDecodeBytes(std::max(claimedPixels, coded->pixels())), std::nullopt};
  }

  // The largest embedded thumbnail that can be decoded whole stands in for the picture.
  DecodeResult decodeThumbnail(const heif::Container& container, heif_image_handle* primary, const std::string& reason,
                               DecodeError errorWithout) {
    const int count = heif_.thumbnailCount(primary);
    std::vector<heif_item_id> ids(std::size_t(std::clamp(count, 0, 16)));
    heif_.thumbnailIds(primary, ids.data(), int(ids.size()));
    std::optional<heif_item_id> best;
    std::uint64_t bestBytes = 0;
    for (heif_item_id id : ids) {
      const heif::Item* item = container.item(id);
      if (item == nullptr || !isCoded(*item)) continue;
      const PictureCost cost = costOf(container, *item);
      if (!cost.failure && cost.bytes <= options_.maximumDecoderBytes && cost.bytes > bestBytes) {
        best = id;
        bestBytes = cost.bytes;
      }
    }
    if (!best) {
      const std::string why = errorWithout == DecodeError::tooLarge ? ", more than a widget has," : "";
      return fail({errorWithout, reason + why + " and it holds no thumbnail that fits"});
    }
    heif_image_handle* raw = nullptr;
    if (heif_.thumbnail(primary, *best, &raw).code != heif_error_Ok) return fail({DecodeError::corrupt, "unreadable thumbnail"});
    const Handle thumbnail(heif_, raw);
    summary_.source = "the embedded " + std::to_string(heif_.handleWidth(raw)) + " x " +
                      std::to_string(heif_.handleHeight(raw)) + " thumbnail, as " + reason;
    return finish(decodeWhole(raw));
  }

  // A grid is decoded a tile at a time, however small: libheif would decode it whole with every
  // tile at once, by sizes nothing here has checked.
  DecodeResult decodeGrid(const heif::Container& container, const heif::Item& gridItem, heif_image_handle* primary) {
    std::optional<heif::Grid> grid;
    if (const auto description = heif::itemBytes(container, gridItem, bytes_, 64)) grid = heif::parseGrid(*description);
    if (!grid) return fail({DecodeError::corrupt, "malformed grid"});
    if (std::size_t(grid->rows) * std::size_t(grid->columns) > kMaximumTiles) {
      return fail({DecodeError::tooLarge,
                   "a grid of " + std::to_string(grid->rows * grid->columns) + " tiles is more than a photo has"});
    }
    summary_.storedWidth = int(std::min<std::uint32_t>(grid->width, 0x7FFFFFFF));
    summary_.storedHeight = int(std::min<std::uint32_t>(grid->height, 0x7FFFFFFF));
    if (exceedsSourceLimits(grid->width, grid->height, options_)) return fail({DecodeError::tooLarge, bombDetail(grid->width, grid->height)});
    const std::optional<Failure> failure = decodeTiles(container, gridItem, *grid);
    if (!failure) return DecodeResult::success(writer_->finish(), ImageFormat::heif, summary_);
    if (failure->error != DecodeError::tooLarge) return fail(*failure);
    return decodeThumbnail(container, primary, failure->detail, DecodeError::tooLarge);
  }

  std::optional<Failure> decodeTiles(const heif::Container& container, const heif::Item& gridItem, const heif::Grid& layout) {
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
    const auto coded = codedSize(container, *tile, *data);
    if (!coded) return Failure{DecodeError::corrupt, "a grid tile's parameter set is unreadable"};
    if (wholeDecodeBytes(coded->pixels()) > options_.maximumDecoderBytes) {
      return Failure{DecodeError::tooLarge, "a grid tile codes a " + std::to_string(coded->width) + " x " +
                                                std::to_string(coded->height) + " picture, too large to decode"};
    }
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
