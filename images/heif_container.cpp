/*
 * Reads the box structure of HEIF and AVIF files and writes small ones. parseContainer finds the
 * top-level meta box, reads the primary item id, item types (iinf), then locations (iloc), then
 * properties (iprp) and references (iref) into a Container. Locations and properties attach only
 * to items already listed by iinf, so that box is read first. itemBytes assembles an item from the
 * file or from idat; parseGrid, spatialExtent and orientationOfTransforms read what the decoder
 * needs. singleItemFile and gridFile produce ftyp, meta and mdat through writeFile.
 */
#include "images/heif_container.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace purrcast::images::heif {
namespace {

// Bounds-checked big-endian reading of a span; every read fails past the end.
class Reader {
 public:
  // Does not own the bytes; the span must outlive the reader.
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }
  // The comparison is made in 64 bits, so a huge 64-bit box size fails here instead of wrapping.
  bool skip(std::uint64_t count) {
    if (count > remaining()) return false;
    offset_ += std::size_t(count);
    return true;
  }
  // A length of 0 reads nothing and yields 0; iloc uses this for fields whose size is 0. Bytes 01
  // 02 with length 2 yield 258. On failure the offset does not move.
  bool unsignedOf(int length, std::uint64_t& value) {
    if (length < 0 || std::size_t(length) > remaining()) return false;
    value = 0;
    for (int index = 0; index < length; ++index) value = value << 8 | bytes_[offset_++];
    return true;
  }
  template <class Integer>
  bool read(Integer& value) {
    std::uint64_t wide = 0;
    if (!unsignedOf(int(sizeof(Integer)), wide)) return false;
    value = static_cast<Integer>(wide);
    return true;
  }
  bool fourCharacters(std::string& text) {
    if (remaining() < 4) return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + offset_), 4);
    offset_ += 4;
    return true;
  }
  std::span<const std::uint8_t> rest() const { return bytes_.subspan(offset_); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

// `whole` spans the header too, as properties are kept with theirs; `payload` follows the header.
struct Box {
  std::string type;
  std::span<const std::uint8_t> whole;
  std::span<const std::uint8_t> payload;
};

// The next box of a sequence; false at the end or on a malformed size.
bool nextBox(Reader& reader, Box& box) {
  const std::size_t start = reader.offset();
  const std::span<const std::uint8_t> rest = reader.rest();
  std::uint32_t size32 = 0;
  if (!reader.read(size32) || !reader.fourCharacters(box.type)) return false;
  std::uint64_t size = size32;
  if (size32 == 1 && !reader.read(size)) return false;
  if (size32 == 0) size = rest.size();
  const std::size_t header = reader.offset() - start;
  if (size < header || size > rest.size()) return false;
  box.whole = rest.subspan(0, std::size_t(size));
  box.payload = box.whole.subspan(header);
  return reader.skip(size - header);
}

// Stops at the first box that does not fit and keeps the ones before it, so a truncated tail only
// drops the boxes from that point on.
std::vector<Box> childBoxes(std::span<const std::uint8_t> bytes) {
  std::vector<Box> boxes;
  Reader reader(bytes);
  Box box;
  while (reader.remaining() > 0 && nextBox(reader, box)) boxes.push_back(box);
  return boxes;
}

struct FullBoxHeader {
  int version = 0;
  std::uint32_t flags = 0;
};
// Version in the top byte, flags in the low 24 bits.
bool readFullBoxHeader(Reader& reader, FullBoxHeader& header) {
  std::uint32_t word = 0;
  if (!reader.read(word)) return false;
  header.version = int(word >> 24);
  header.flags = word & 0xFFFFFF;
  return true;
}

// Item ids are 16 bits in version 0 boxes and 32 bits in later ones.
bool readId(Reader& reader, bool wide, std::uint32_t& id) {
  if (wide) return reader.read(id);
  std::uint16_t narrow = 0;
  if (!reader.read(narrow)) return false;
  id = narrow;
  return true;
}

Item* findItem(std::vector<Item>& items, std::uint32_t id) {
  const auto found = std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
  return found == items.end() ? nullptr : &*found;
}

// Entries are taken from the child boxes rather than from the entry count. Entries of version 0 or
// 1 are skipped. Version 2 ids are 16 bits and version 3 ids 32 bits, then come a protection index
// and the item type. A truncated entry of version 2 or later fails the whole box.
bool readItemInfo(std::span<const std::uint8_t> payload, Container& container) {
  Reader reader(payload);
  FullBoxHeader header;
  if (!readFullBoxHeader(reader, header)) return false;
  std::uint32_t count = 0;
  if (!readId(reader, header.version != 0, count)) return false;
  for (const Box& entry : childBoxes(reader.rest())) {
    if (entry.type != "infe") continue;
    Reader fields(entry.payload);
    FullBoxHeader entryHeader;
    if (!readFullBoxHeader(fields, entryHeader)) return false;
    if (entryHeader.version < 2) continue;  // old entries name no item type
    Item item;
    std::uint16_t protection = 0;
    if (!readId(fields, entryHeader.version >= 3, item.id) || !fields.read(protection) || !fields.fourCharacters(item.type)) {
      return false;
    }
    container.items.push_back(std::move(item));
  }
  return true;
}

// The field sizes come from two bytes of nibbles, and each must be 0, 4 or 8. The index size
// exists only from version 1 on, and 32-bit ids only in version 2. Extents of ids that iinf did
// not list are still read, so the reader stays aligned, and are then dropped.
bool readLocations(std::span<const std::uint8_t> payload, Container& container) {
  Reader reader(payload);
  FullBoxHeader header;
  std::uint8_t sizes = 0, moreSizes = 0;
  if (!readFullBoxHeader(reader, header) || header.version > 2 || !reader.read(sizes) || !reader.read(moreSizes)) return false;
  const int offsetSize = sizes >> 4, lengthSize = sizes & 15, baseOffsetSize = moreSizes >> 4;
  const int indexSize = header.version >= 1 ? moreSizes & 15 : 0;
  for (int size : {offsetSize, lengthSize, baseOffsetSize, indexSize}) {
    if (size != 0 && size != 4 && size != 8) return false;
  }
  std::uint32_t count = 0;
  if (!readId(reader, header.version == 2, count)) return false;
  for (std::uint32_t index = 0; index < count; ++index) {
    std::uint32_t id = 0;
    std::uint16_t method = 0, dataReference = 0, extentCount = 0;
    std::uint64_t baseOffset = 0;
    if (!readId(reader, header.version == 2, id)) return false;
    if (header.version >= 1 && !reader.read(method)) return false;
    if (!reader.read(dataReference) || !reader.unsignedOf(baseOffsetSize, baseOffset) || !reader.read(extentCount)) {
      return false;
    }
    Item* item = findItem(container.items, id);
    for (std::uint16_t extentIndex = 0; extentIndex < extentCount; ++extentIndex) {
      std::uint64_t skipped = 0;
      Extent extent;
      if (!reader.unsignedOf(indexSize, skipped) || !reader.unsignedOf(offsetSize, extent.offset) ||
          !reader.unsignedOf(lengthSize, extent.length)) {
        return false;
      }
      // The base offset is added only if the sum fits in 64 bits.
      if (extent.offset > UINT64_MAX - baseOffset) return false;
      extent.offset += baseOffset;
      if (item != nullptr) item->extents.push_back(extent);
    }
    // Packs the method into the low 4 bits and sets 16 when the data lives elsewhere (nonzero data
    // reference). Method 1 with reference 0 gives 1, meaning idat. Version 0 has no method field,
    // so it gives 0.
    if (item != nullptr) item->constructionMethod = (method & 15) | (dataReference != 0 ? 16 : 0);
  }
  return true;
}

// All ipco boxes are gathered first, in file order, so ipma indices refer to one combined list.
// Each association is 7 bits, or 15 when flag bit 0 is set, after an essential bit that is masked
// off. Indices are 1-based and 0 means none: 0x83 gives index 3, stored as 2. Indices past the
// list are ignored.
bool readProperties(std::span<const std::uint8_t> payload, Container& container) {
  for (const Box& box : childBoxes(payload)) {
    if (box.type == "ipco") {
      for (const Box& property : childBoxes(box.payload)) container.properties.push_back({property.type, property.whole});
    }
  }
  for (const Box& box : childBoxes(payload)) {
    if (box.type != "ipma") continue;
    Reader reader(box.payload);
    FullBoxHeader header;
    std::uint32_t count = 0;
    if (!readFullBoxHeader(reader, header) || !reader.read(count)) return false;
    for (std::uint32_t entry = 0; entry < count; ++entry) {
      std::uint32_t id = 0;
      std::uint8_t associations = 0;
      if (!readId(reader, header.version >= 1, id) || !reader.read(associations)) return false;
      Item* item = findItem(container.items, id);
      for (std::uint8_t association = 0; association < associations; ++association) {
        std::uint64_t value = 0;
        const bool wide = (header.flags & 1) != 0;
        if (!reader.unsignedOf(wide ? 2 : 1, value)) return false;
        const std::uint64_t index = value & (wide ? 0x7FFF : 0x7F);
        if (item != nullptr && index >= 1 && index <= container.properties.size()) {
          item->properties.push_back(std::size_t(index - 1));
        }
      }
    }
  }
  return true;
}

// Each child box is one reference, its type being the box type: a source id, a count, then the
// targets. Ids are 32 bits when the iref version is nonzero.
bool readReferences(std::span<const std::uint8_t> payload, Container& container) {
  Reader reader(payload);
  FullBoxHeader header;
  if (!readFullBoxHeader(reader, header)) return false;
  for (const Box& box : childBoxes(reader.rest())) {
    Reader fields(box.payload);
    Reference reference;
    reference.type = box.type;
    std::uint16_t count = 0;
    if (!readId(fields, header.version != 0, reference.from) || !fields.read(count)) return false;
    for (std::uint16_t index = 0; index < count; ++index) {
      std::uint32_t to = 0;
      if (!readId(fields, header.version != 0, to)) return false;
      reference.to.push_back(to);
    }
    container.references.push_back(std::move(reference));
  }
  return true;
}

// ---- Writing ----

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}
void appendText(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void appendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Plain box with a 32-bit size that counts its 8-byte header.
std::vector<std::uint8_t> box(std::string_view type, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> out;
  appendBigEndian(out, 8 + payload.size(), 4);
  appendText(out, type);
  appendBytes(out, payload);
  return out;
}
// A box whose payload starts with the version and 24-bit flags word.
std::vector<std::uint8_t> fullBox(std::string_view type, int version, std::uint32_t flags, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> body;
  appendBigEndian(body, std::uint32_t(version) << 24 | flags, 4);
  appendBytes(body, payload);
  return box(type, body);
}

// One item to be written; its properties index the shared property list, and its data lies in
// mdat.
struct WrittenItem {
  std::uint32_t id;
  std::string type;
  bool hidden;
  std::vector<std::size_t> properties;  // 0-based indices
  std::uint64_t dataOffset;             // within the mdat payload
  std::uint64_t dataLength;
};

// ftyp, meta and mdat for the items; item data offsets are within `mdatPayload`.
std::vector<std::uint8_t> writeFile(std::string_view itemType, std::uint32_t primary, const std::vector<WrittenItem>& items,
                                    const std::vector<std::vector<std::uint8_t>>& properties, const Reference* reference,
                                    std::span<const std::uint8_t> mdatPayload) {
  std::vector<std::uint8_t> brands;
  const std::string_view major = itemType == "av01" ? "avif" : "heic";
  appendText(brands, major);
  appendBigEndian(brands, 0, 4);
  appendText(brands, "mif1");
  appendText(brands, major);
  const std::vector<std::uint8_t> fileType = box("ftyp", brands);
  const bool wideIndices = properties.size() > 127;
  const auto meta = [&](std::uint64_t mdatStart) {
    std::vector<std::uint8_t> handler;
    appendBigEndian(handler, 0, 4);
    appendText(handler, "pict");
    handler.insert(handler.end(), 12, 0);  // reserved
    handler.push_back(0);
    std::vector<std::uint8_t> primaryItem;
    appendBigEndian(primaryItem, primary, 2);
    std::vector<std::uint8_t> information;
    appendBigEndian(information, items.size(), 2);
    // iloc version 0, with 4-byte offsets and lengths and no base offset or index; each item then
    // has one extent.
    std::vector<std::uint8_t> locations{0x44, 0x00};
    appendBigEndian(locations, items.size(), 2);
    std::vector<std::uint8_t> associations;
    appendBigEndian(associations, items.size(), 4);
    for (const WrittenItem& item : items) {
      std::vector<std::uint8_t> entry;
      appendBigEndian(entry, item.id, 2);
      appendBigEndian(entry, 0, 2);
      appendText(entry, item.type);
      entry.push_back(0);
      // Flag 1 marks the item as hidden.
      appendBytes(information, fullBox("infe", 2, item.hidden ? 1 : 0, entry));
      appendBigEndian(locations, item.id, 2);
      appendBigEndian(locations, 0, 2);
      appendBigEndian(locations, 1, 2);
      appendBigEndian(locations, mdatStart + item.dataOffset, 4);
      appendBigEndian(locations, item.dataLength, 4);
      appendBigEndian(associations, item.id, 2);
      associations.push_back(std::uint8_t(item.properties.size()));
      for (std::size_t index : item.properties) {
        // A stored property box keeps its type at bytes 4 to 7.
        const std::string_view type(reinterpret_cast<const char*>(properties[index].data() + 4), 4);
        const bool essential = type == "hvcC" || type == "av1C" || type == "irot" || type == "imir";
        // Sets the essential bit for codec configuration and transforms. Property 2 as hvcC in the
        // narrow form gives 0x80 | 3 = 0x83.
        const std::uint64_t value = (essential ? (wideIndices ? 0x8000 : 0x80) : 0) | (index + 1);
        appendBigEndian(associations, value, wideIndices ? 2 : 1);
      }
    }
    std::vector<std::uint8_t> propertyBoxes;
    for (const auto& property : properties) appendBytes(propertyBoxes, property);
    std::vector<std::uint8_t> itemProperties = box("ipco", propertyBoxes);
    appendBytes(itemProperties, fullBox("ipma", 0, wideIndices ? 1 : 0, associations));
    std::vector<std::uint8_t> children = fullBox("hdlr", 0, 0, handler);
    appendBytes(children, fullBox("pitm", 0, 0, primaryItem));
    appendBytes(children, fullBox("iloc", 0, 0, locations));
    appendBytes(children, fullBox("iinf", 0, 0, information));
    if (reference != nullptr) {
      std::vector<std::uint8_t> link;
      appendBigEndian(link, reference->from, 2);
      appendBigEndian(link, reference->to.size(), 2);
      for (std::uint32_t to : reference->to) appendBigEndian(link, to, 2);
      appendBytes(children, fullBox("iref", 0, 0, box(reference->type, link)));
    }
    appendBytes(children, box("iprp", itemProperties));
    return fullBox("meta", 0, 0, children);
  };
  // The meta box's size does not depend on the offsets it holds.
  const std::uint64_t mdatStart = fileType.size() + meta(0).size() + 8;
  std::vector<std::uint8_t> file = fileType;
  appendBytes(file, meta(mdatStart));
  appendBytes(file, box("mdat", mdatPayload));
  return file;
}

// The EXIF orientations as matrices acting on (x right, y down) pixel positions.
constexpr std::array<std::array<int, 4>, 9> kOrientationMatrices = {{
    {1, 0, 0, 1},    // (unused)
    {1, 0, 0, 1},    // 1: as stored
    {-1, 0, 0, 1},   // 2: mirrored left to right
    {-1, 0, 0, -1},  // 3: half a turn
    {1, 0, 0, -1},   // 4: mirrored top to bottom
    {0, 1, 1, 0},    // 5: transposed
    {0, -1, 1, 0},   // 6: a quarter turn clockwise
    {0, -1, -1, 0},  // 7: transversed
    {0, 1, -1, 0},   // 8: a quarter turn anticlockwise
}};

// Product of two 2 x 2 matrices stored row by row, `after` applied to the result of `before`.
std::array<int, 4> multiply(const std::array<int, 4>& after, const std::array<int, 4>& before) {
  return {after[0] * before[0] + after[1] * before[2], after[0] * before[1] + after[1] * before[3],
          after[2] * before[0] + after[3] * before[2], after[2] * before[1] + after[3] * before[3]};
}

}  // namespace

// Returns the first item with the id, or null.
const Item* Container::item(std::uint32_t id) const {
  const auto found = std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
  return found == items.end() ? nullptr : &*found;
}

// Targets of the first reference of this type from this item; empty if there is none.
std::vector<std::uint32_t> Container::referenced(std::string_view type, std::uint32_t from) const {
  for (const Reference& reference : references) {
    if (reference.type == type && reference.from == from) return reference.to;
  }
  return {};
}

// The first property of the type in the item's association order, or null.
const Property* Container::property(const Item& item, std::string_view type) const {
  for (std::size_t index : item.properties) {
    if (properties[index].type == type) return &properties[index];
  }
  return nullptr;
}

// Returns nullopt with `error` set when meta, pitm, iinf or iloc is missing or malformed. iprp,
// iref and idat are optional.
std::optional<Container> parseContainer(std::span<const std::uint8_t> file, std::string& error) {
  Container container;
  std::span<const std::uint8_t> metaPayload;
  for (const Box& top : childBoxes(file)) {
    if (top.type == "meta") {
      metaPayload = top.payload;
      break;
    }
  }
  // Too short for the full box header, or no meta box at top level.
  if (metaPayload.size() < 4) {
    error = "no meta box";
    return std::nullopt;
  }
  // Skips meta's own version and flags.
  const std::vector<Box> children = childBoxes(metaPayload.subspan(4));
  const auto find = [&children](std::string_view type) -> const Box* {
    for (const Box& child : children) {
      if (child.type == type) return &child;
    }
    return nullptr;
  };
  const Box* primary = find("pitm");
  const Box* information = find("iinf");
  const Box* locations = find("iloc");
  if (primary == nullptr || information == nullptr || locations == nullptr) {
    error = "the meta box lacks pitm, iinf or iloc";
    return std::nullopt;
  }
  Reader primaryReader(primary->payload);
  FullBoxHeader primaryHeader;
  if (!readFullBoxHeader(primaryReader, primaryHeader) || !readId(primaryReader, primaryHeader.version != 0, container.primary) ||
      !readItemInfo(information->payload, container) || !readLocations(locations->payload, container)) {
    error = "malformed item boxes";
    return std::nullopt;
  }
  if (const Box* properties = find("iprp"); properties != nullptr && !readProperties(properties->payload, container)) {
    error = "malformed item properties";
    return std::nullopt;
  }
  if (const Box* references = find("iref"); references != nullptr && !readReferences(references->payload, container)) {
    error = "malformed item references";
    return std::nullopt;
  }
  // idat is the source for items of construction method 1.
  if (const Box* data = find("idat")) container.itemData = data->payload;
  return container;
}

// Joins the item's extents, taking them from idat for method 1 and from the file for method 0. Any
// other method, an offset past the source, or a total over maximumBytes gives nullopt.
std::optional<std::vector<std::uint8_t>> itemBytes(const Container& container, const Item& item,
                                                   std::span<const std::uint8_t> file, std::size_t maximumBytes) {
  if (item.constructionMethod != 0 && item.constructionMethod != 1) return std::nullopt;  // other files, other items
  const std::span<const std::uint8_t> source = item.constructionMethod == 1 ? container.itemData : file;
  std::vector<std::uint8_t> bytes;
  for (const Extent& extent : item.extents) {
    if (extent.offset > source.size()) return std::nullopt;
    // A length of 0 runs to the end of the source.
    const std::uint64_t length = extent.length == 0 ? source.size() - extent.offset : extent.length;
    // bytes never grows past maximumBytes, so the subtraction cannot wrap.
    if (length > source.size() - extent.offset || length > maximumBytes - bytes.size()) return std::nullopt;
    const auto start = source.begin() + std::ptrdiff_t(extent.offset);
    bytes.insert(bytes.end(), start, start + std::ptrdiff_t(length));
  }
  return bytes;
}

// Only version 0 is accepted. Rows and columns are stored minus one, so bytes 1 and 2 give a 2 x 3
// grid. Flag bit 0 selects 32-bit dimensions over 16-bit ones.
std::optional<Grid> parseGrid(std::span<const std::uint8_t> data) {
  Reader reader(data);
  std::uint8_t version = 0, flags = 0, rows = 0, columns = 0;
  if (!reader.read(version) || version != 0 || !reader.read(flags) || !reader.read(rows) || !reader.read(columns)) {
    return std::nullopt;
  }
  Grid grid;
  grid.rows = rows + 1;
  grid.columns = columns + 1;
  const int fieldBytes = (flags & 1) != 0 ? 4 : 2;
  std::uint64_t width = 0, height = 0;
  if (!reader.unsignedOf(fieldBytes, width) || !reader.unsignedOf(fieldBytes, height)) return std::nullopt;
  grid.width = std::uint32_t(width);
  grid.height = std::uint32_t(height);
  return grid;
}

// Reads the whole stored box: its size, the type (which must be ispe), version and flags, then
// width and height.
std::optional<std::array<std::uint32_t, 2>> spatialExtent(const Property& property) {
  Reader reader(property.box);
  std::string type;
  std::uint32_t size = 0, word = 0, width = 0, height = 0;
  if (!reader.read(size) || !reader.fourCharacters(type) || type != "ispe" || !reader.read(word) || !reader.read(width) ||
      !reader.read(height)) {
    return std::nullopt;
  }
  return std::array<std::uint32_t, 2>{width, height};
}

// Starts from orientation 1 and applies irot and imir in the item's property order, then finds the
// matching EXIF orientation. irot's low two bits count quarter turns anticlockwise. irot 1
// followed by imir 0 gives {1,0,0,-1} times {0,1,-1,0} = {0,1,1,0}, which is orientation 5.
int orientationOfTransforms(const Container& container, const Item& item) {
  std::array<int, 4> matrix = kOrientationMatrices[1];
  for (std::size_t index : item.properties) {
    const Property& property = container.properties[index];
    // The value is the first payload byte, after the 8-byte header, so a shorter box has none.
    if (property.box.size() < 9) continue;
    const std::uint8_t value = property.box[8];
    if (property.type == "irot") {
      for (int turn = 0; turn < (value & 3); ++turn) matrix = multiply(kOrientationMatrices[8], matrix);
    } else if (property.type == "imir") {
      // libheif takes axis 0 as a flip top to bottom, 1 as left to right.
      matrix = multiply(kOrientationMatrices[(value & 1) != 0 ? 2 : 4], matrix);
    }
  }
  for (int orientation = 1; orientation <= 8; ++orientation) {
    if (kOrientationMatrices[std::size_t(orientation)] == matrix) return orientation;
  }
  return 1;
}

// A single visible item with id 1, which is also the primary item. Its data is the whole mdat
// payload, and its properties keep the given order.
std::vector<std::uint8_t> singleItemFile(std::string_view itemType, const std::vector<std::span<const std::uint8_t>>& properties,
                                         std::span<const std::uint8_t> data) {
  std::vector<std::vector<std::uint8_t>> boxes;
  WrittenItem item{1, std::string(itemType), false, {}, 0, data.size()};
  for (std::span<const std::uint8_t> property : properties) {
    item.properties.push_back(boxes.size());
    boxes.emplace_back(property.begin(), property.end());
  }
  return writeFile(itemType, 1, {item}, boxes, nullptr, data);
}

// Item 1 is the grid, with ispe first and then gridProperties. Its description opens mdat,
// followed by each tile's data once. Cell i becomes hidden item i + 2 and uses tile i modulo the
// tile count, so 2 x 2 cells with one tile give four items at the same offset. dimg lists the
// cells in order. indexOf stores property boxes with identical bytes only once.
std::vector<std::uint8_t> gridFile(std::string_view itemType, int rows, int columns, std::uint32_t width, std::uint32_t height,
                                   const std::vector<CodedTile>& tiles,
                                   const std::vector<std::vector<std::uint8_t>>& gridProperties) {
  std::vector<std::vector<std::uint8_t>> boxes;
  const auto indexOf = [&boxes](const std::vector<std::uint8_t>& property) {
    const auto found = std::find(boxes.begin(), boxes.end(), property);
    if (found != boxes.end()) return std::size_t(found - boxes.begin());
    boxes.push_back(property);
    return boxes.size() - 1;
  };
  std::vector<std::uint8_t> mdat;
  // Version 0, flag 1 when either dimension needs more than 16 bits, then rows and columns minus
  // one, as parseGrid reads them.
  std::vector<std::uint8_t> description{0, std::uint8_t(width > 0xFFFF || height > 0xFFFF ? 1 : 0),
                                        std::uint8_t(rows - 1), std::uint8_t(columns - 1)};
  appendBigEndian(description, width, description[1] != 0 ? 4 : 2);
  appendBigEndian(description, height, description[1] != 0 ? 4 : 2);
  appendBytes(mdat, description);
  std::vector<WrittenItem> items;
  WrittenItem grid{1, "grid", false, {indexOf(spatialExtentBox(width, height))}, 0, description.size()};
  for (const auto& property : gridProperties) grid.properties.push_back(indexOf(property));
  items.push_back(grid);
  std::vector<std::uint64_t> tileOffsets;
  for (const CodedTile& tile : tiles) {
    tileOffsets.push_back(mdat.size());
    appendBytes(mdat, tile.data);
  }
  Reference dimg{"dimg", 1, {}};
  for (int index = 0; index < rows * columns && !tiles.empty(); ++index) {
    const CodedTile& tile = tiles[std::size_t(index) % tiles.size()];
    WrittenItem item{std::uint32_t(index + 2), std::string(itemType), true, {}, tileOffsets[std::size_t(index) % tiles.size()],
                     tile.data.size()};
    for (const auto& property : tile.properties) item.properties.push_back(indexOf(property));
    items.push_back(std::move(item));
    dimg.to.push_back(std::uint32_t(index + 2));
  }
  return writeFile(itemType, 1, items, boxes, &dimg, mdat);
}

// Only the low two bits count, so 5 turns are written as 1.
std::vector<std::uint8_t> rotationBox(int quarterTurnsAnticlockwise) {
  const std::uint8_t angle = std::uint8_t(quarterTurnsAnticlockwise & 3);
  return box("irot", std::span<const std::uint8_t>(&angle, 1));
}

// ispe version 0 holding a 32-bit width, then a 32-bit height, in the layout spatialExtent reads.
std::vector<std::uint8_t> spatialExtentBox(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> payload;
  appendBigEndian(payload, width, 4);
  appendBigEndian(payload, height, 4);
  return fullBox("ispe", 0, 0, payload);
}

}  // namespace purrcast::images::heif
