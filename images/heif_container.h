#pragma once
// The HEIF container (ISO/IEC 23008-12) read far enough to decode a grid picture a tile at a time:
// the items of the meta box, their properties, references and data. Phones store a 12 or
// 48-megapixel picture as a grid of 512 x 512 coded tiles; libheif decodes such a grid only whole
// (7 bytes a pixel), so the decoder hands it one tile at a time, each wrapped in a HEIF file of its
// own. Also writes such files (a single coded item, or a grid of them) for tests and benchmarks.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace purrcast::images::heif {

// A box of the item property container: its four-character type and the whole box as stored.
struct Property {
  std::string type;
  std::span<const std::uint8_t> box;
};

struct Extent {
  std::uint64_t offset = 0;  // in the file, or in the idat box (construction method 1)
  std::uint64_t length = 0;
};

struct Item {
  std::uint32_t id = 0;
  std::string type;  // "hvc1", "av01", "grid", "Exif", ...
  int constructionMethod = 0;
  std::vector<Extent> extents;
  std::vector<std::size_t> properties;  // indices into Container::properties, in association order
};

struct Reference {
  std::string type;  // "dimg" (grid to tiles), "thmb", "cdsc", ...
  std::uint32_t from = 0;
  std::vector<std::uint32_t> to;
};

struct Container {
  std::uint32_t primary = 0;
  std::vector<Item> items;
  std::vector<Property> properties;
  std::vector<Reference> references;
  std::span<const std::uint8_t> itemData;  // the idat box's payload

  const Item* item(std::uint32_t id) const;
  // The items `from` refers to with a reference of the type, in order.
  std::vector<std::uint32_t> referenced(std::string_view type, std::uint32_t from) const;
  // The item's first associated property of the type.
  const Property* property(const Item& item, std::string_view type) const;
};

// The container of a HEIF file, or nothing (with the reason) when its meta box is malformed.
std::optional<Container> parseContainer(std::span<const std::uint8_t> file, std::string& error);

// An item's data, its extents joined; nothing when an extent lies outside the file or the data
// would be longer than `maximumBytes`.
std::optional<std::vector<std::uint8_t>> itemBytes(const Container& container, const Item& item,
                                                   std::span<const std::uint8_t> file, std::size_t maximumBytes);

// A grid item's description: rows x columns of tiles, cropped to width x height.
struct Grid {
  int rows = 0, columns = 0;
  std::uint32_t width = 0, height = 0;
};
std::optional<Grid> parseGrid(std::span<const std::uint8_t> data);

// The picture's size from an "ispe" property box.
std::optional<std::array<std::uint32_t, 2>> spatialExtent(const Property& property);

// The EXIF orientation (1 to 8) that the item's rotation ("irot") and mirroring ("imir")
// properties describe, applied in their order, mirroring read as libheif reads it.
int orientationOfTransforms(const Container& container, const Item& item);

// A HEIF file with one coded item (type "hvc1" or "av01") of these property boxes and data.
std::vector<std::uint8_t> singleItemFile(std::string_view itemType, const std::vector<std::span<const std::uint8_t>>& properties,
                                         std::span<const std::uint8_t> data);

// A coded tile for gridFile: the property boxes it uses and its coded data.
struct CodedTile {
  std::vector<std::vector<std::uint8_t>> properties;
  std::vector<std::uint8_t> data;
};
// A HEIF file whose primary item is a rows x columns grid of width x height, as phones write it:
// tile i (row by row) is tiles[i % tiles.size()], identical boxes and data stored once. The
// grid item gets `gridProperties` (e.g. an "irot" box) besides its "ispe".
std::vector<std::uint8_t> gridFile(std::string_view itemType, int rows, int columns, std::uint32_t width,
                                   std::uint32_t height, const std::vector<CodedTile>& tiles,
                                   const std::vector<std::vector<std::uint8_t>>& gridProperties = {});

// Boxes for gridFile's callers.
std::vector<std::uint8_t> rotationBox(int quarterTurnsAnticlockwise);
std::vector<std::uint8_t> spatialExtentBox(std::uint32_t width, std::uint32_t height);

}  // namespace purrcast::images::heif
