// The HEIF container reader and writer: a grid written as phones write it reads back item by
// item, rotations and mirrors map to EXIF orientations, and a cut or mangled meta box never
// crashes the reader.
#include <gtest/gtest.h>

#include "images/heif_container.h"

namespace purrcast::images::heif {
namespace {

// Each box is a 32-bit big-endian size followed by the four type characters and the payload, and
// the size counts the header as 8 bytes, so `type` must be exactly four characters. For example,
// "imir" with payload {1} comes out as 0,0,0,9,'i','m','i','r',1.
std::vector<std::uint8_t> box(const std::string& type, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out;
  const std::size_t size = 8 + payload.size();
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(size >> shift));
  for (char character : type) out.push_back(std::uint8_t(character));
  for (std::uint8_t byte : payload) out.push_back(byte);
  return out;
}

// The grid item is 2 rows by 3 columns of "hvc1" tiles with a 180 x 100 output, while 3 columns of
// 64 make 192 wide. The two coded tiles each carry an hvcC and a 64 x 64 ispe, and the grid's six
// tiles alternate between them. `gridProperties` goes onto the grid item, which the orientation
// test reads as the primary item's transforms.
std::vector<std::uint8_t> sampleGrid(const std::vector<std::vector<std::uint8_t>>& gridProperties = {}) {
  CodedTile first{{box("hvcC", {1, 2, 3}), spatialExtentBox(64, 64)}, {0xA1, 0xA2}};
  CodedTile second{{box("hvcC", {1, 2, 3}), spatialExtentBox(64, 64)}, {0xB1, 0xB2, 0xB3}};
  return gridFile("hvc1", 2, 3, 180, 100, {first, second}, gridProperties);
}

// Walks the path a grid decoder takes: primary item, then its description bytes, then parseGrid,
// then the "dimg" references giving the tiles, then each tile's data and properties.
TEST(HeifContainer, GridReadsBackItemByItem) {
  const std::vector<std::uint8_t> file = sampleGrid();
  std::string error;
  const auto container = parseContainer(file, error);
  ASSERT_TRUE(container) << error;
  const Item* grid = container->item(container->primary);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->type, "grid");
  // The 64 is the most bytes itemBytes may return, enough for the short grid description.
  const auto description = itemBytes(*container, *grid, file, 64);
  ASSERT_TRUE(description);
  const auto layout = parseGrid(*description);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->rows, 2);
  EXPECT_EQ(layout->columns, 3);
  EXPECT_EQ(layout->width, 180u);
  EXPECT_EQ(layout->height, 100u);
  // The order of the references is the order the tiles were given, which is what makes the
  // alternation check below hold.
  const std::vector<std::uint32_t> tiles = container->referenced("dimg", grid->id);
  ASSERT_EQ(tiles.size(), 6u);
  for (std::size_t index = 0; index < tiles.size(); ++index) {
    const Item* tile = container->item(tiles[index]);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->type, "hvc1");
    // 1024 comfortably covers a tile's 2 or 3 bytes, while the check after the loop caps tile 1's
    // 3 bytes at 2 and expects a refusal.
    const auto data = itemBytes(*container, *tile, file, 1024);
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)[0], index % 2 == 0 ? 0xA1 : 0xB1);  // tiles alternate between the two given
    const Property* extent = container->property(*tile, "ispe");
    ASSERT_NE(extent, nullptr);
    EXPECT_EQ(spatialExtent(*extent), (std::array<std::uint32_t, 2>{64, 64}));
    EXPECT_NE(container->property(*tile, "hvcC"), nullptr);
  }
  // Data longer than allowed is not read.
  EXPECT_FALSE(itemBytes(*container, *container->item(tiles[1]), file, 2));
}

// rotationBox counts quarter turns anticlockwise, and imir's axis byte 0 gives 4 while 1 gives 2.
TEST(HeifContainer, TurnsAndMirrorsBecomeExifOrientations) {
  const struct {
    std::vector<std::vector<std::uint8_t>> properties;
    int orientation;
  } cases[] = {
      {{}, 1},
      {{rotationBox(1)}, 8},  // a quarter turn anticlockwise
      {{rotationBox(2)}, 3},
      {{rotationBox(3)}, 6},  // a quarter turn clockwise: a phone's portrait
      {{box("imir", {0})}, 4},
      {{box("imir", {1})}, 2},
      {{rotationBox(1), box("imir", {1})}, 7},
      {{box("imir", {1}), rotationBox(1)}, 5},
  };
  // The property order matters: a turn then a mirror gives 7, but a mirror then a turn gives 5.
  for (const auto& test : cases) {
    const std::vector<std::uint8_t> file = sampleGrid(test.properties);
    std::string error;
    const auto container = parseContainer(file, error);
    ASSERT_TRUE(container) << error;
    // On failure, the property count is printed to show which case it was.
    EXPECT_EQ(orientationOfTransforms(*container, *container->item(container->primary)), test.orientation)
        << test.properties.size();
  }
}

// The only expectation is that nothing crashes. Each result is thrown away, and a parse may fail
// or succeed on any input.
TEST(HeifContainer, CutOrMangledFilesNeverCrashTheReader) {
  const std::vector<std::uint8_t> file = sampleGrid();
  // Every prefix is tried, from no bytes up to one short of the whole file. When a prefix still
  // parses, itemBytes must keep its offsets within the cut span rather than the full file.
  for (std::size_t length = 0; length < file.size(); ++length) {
    std::string error;
    const std::span<const std::uint8_t> cut(file.data(), length);
    if (const auto container = parseContainer(cut, error)) {
      for (const Item& item : container->items) (void)itemBytes(*container, item, cut, 1 << 20);
    }
  }
  for (std::size_t index = 0; index < file.size(); ++index) {
    std::vector<std::uint8_t> mangled = file;
    // XOR with 0xFF inverts every bit of the one byte, and each byte is mangled once on its own.
    mangled[index] ^= 0xFF;
    std::string error;
    if (const auto container = parseContainer(mangled, error)) {
      for (const Item& item : container->items) (void)itemBytes(*container, item, mangled, 1 << 20);
      // A mangled file may name a primary item that is not there, so only a found item is passed
      // on.
      if (const Item* primary = container->item(container->primary)) (void)orientationOfTransforms(*container, *primary);
    }
  }
}

}  // namespace
}  // namespace purrcast::images::heif
