/*
 * Finds the largest picture size that an HEVC or AV1 HEIF item's parameter sets declare, by
 * reading those sets bit by bit. largestCodedSize picks the codec by item type. Each codec's
 * function walks the units in the configuration box first and then those in the coded data. It
 * hands each sequence parameter set or sequence header to a parser built on BitReader and keeps
 * the size with the most pixels. Other unit types are passed over, but a set that cannot be read
 * makes the whole answer empty.
 */
#include "images/coded_picture_size.h"

#include <algorithm>
#include <vector>

namespace purrcast::images::heif {
namespace {

// Most-significant-bit-first reading; every read fails past the end.
class BitReader {
 public:
  // Views the bytes without copying them, so they must outlive the reader.
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Reads count bits (at most 64), most significant first. When the data runs out it returns false
  // with the position at the end and value holding only the bits already read.
  bool bits(int count, std::uint64_t& value) {
    value = 0;
    for (int index = 0; index < count; ++index) {
      if (position_ >= bytes_.size() * 8) return false;
      value = value << 1 | ((bytes_[position_ / 8] >> (7 - position_ % 8)) & 1u);
      ++position_;
    }
    return true;
  }
  bool skip(std::uint64_t count) {
    // The position never passes bytes_.size() * 8, so the subtraction cannot wrap.
    if (count > bytes_.size() * 8 - position_) return false;
    position_ += std::size_t(count);
    return true;
  }
  // bit, read and skipBits keep going after a failure but leave ok_ false for good. A parser can
  // therefore read a whole chain of fields and check ok() once at the end.
  std::uint64_t bit() {
    std::uint64_t value = 0;
    ok_ = bits(1, value) && ok_;
    return value;
  }
  std::uint64_t read(int count) {
    std::uint64_t value = 0;
    ok_ = bits(count, value) && ok_;
    return value;
  }
  void skipBits(std::uint64_t count) { ok_ = skip(count) && ok_; }
  // Exp-Golomb (HEVC ue(v)) and AV1's uvlc are the same code; 32 leading zeros or more is
  // no value either codec accepts.
  std::uint64_t exponentialGolomb() {
    int zeros = 0;
    while (ok_ && bit() == 0) {
      if (++zeros >= 32) ok_ = false;
    }
    return ok_ ? (std::uint64_t(1) << zeros) - 1 + read(zeros) : 0;
  }
  bool ok() const { return ok_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

std::uint32_t clampedSide(std::uint64_t side) { return std::uint32_t(std::min<std::uint64_t>(side, 0xFFFFFFFFu)); }

// Sizes are compared by pixel count; on a tie the earlier size stays.
void keepLarger(CodedSize& largest, CodedSize size) {
  if (size.pixels() > largest.pixels()) largest = size;
}

// ---- HEVC ----

constexpr int kSequenceParameterSet = 33;
// Enough of a parameter set for its picture size: the profile, tier and level of eight sub-layers
// at most, then four Exp-Golomb codes.
constexpr std::size_t kParameterSetPrefix = 256;

// The payload with emulation-prevention bytes (00 00 03) removed, as far as the size needs.
std::vector<std::uint8_t> rawPayload(std::span<const std::uint8_t> unit) {
  // Drops a 3 that follows two zero bytes, so 00 00 03 01 becomes 00 00 01. It stops once 256
  // payload bytes are kept.
  std::vector<std::uint8_t> payload;
  int zeros = 0;
  for (std::size_t index = 0; index < unit.size() && payload.size() < kParameterSetPrefix; ++index) {
    if (zeros >= 2 && unit[index] == 3) {
      zeros = 0;
      continue;
    }
    zeros = unit[index] == 0 ? zeros + 1 : 0;
    payload.push_back(unit[index]);
  }
  return payload;
}

std::optional<CodedSize> hevcParameterSetSize(std::span<const std::uint8_t> unit) {
  // The unit's first two bytes are its header.
  const std::vector<std::uint8_t> payload = rawPayload(unit.size() > 2 ? unit.subspan(2) : std::span<const std::uint8_t>{});
  BitReader reader(payload);
  reader.skipBits(4);  // video parameter set
  // The maximum sub-layer count minus one, 0..7; each of those sub-layers has a pair of presence
  // flags.
  const int subLayers = int(reader.read(3));
  reader.skipBits(1);
  reader.skipBits(88 + 8);  // the general profile, tier and level
  std::vector<std::pair<bool, bool>> present;
  for (int layer = 0; layer < subLayers; ++layer) {
    const bool profile = reader.bit() != 0;
    present.emplace_back(profile, reader.bit() != 0);
  }
  // The flag pairs are padded out to eight slots: with 3 sub-layers, 10 padding bits follow the 6
  // flag bits.
  if (subLayers > 0) reader.skipBits(std::uint64_t(2 * (8 - subLayers)));
  for (const auto& [profile, level] : present) reader.skipBits((profile ? 88 : 0) + (level ? 8 : 0));
  (void)reader.exponentialGolomb();  // its own identifier
  // The chroma format code; a value of 3 adds a separate-colour-plane flag before the width.
  if (reader.exponentialGolomb() == 3) reader.skipBits(1);  // 4:4:4 with separate colour planes
  const std::uint64_t width = reader.exponentialGolomb();
  const std::uint64_t height = reader.exponentialGolomb();
  if (!reader.ok()) return std::nullopt;
  return CodedSize{clampedSide(width), clampedSide(height)};
}

bool scanHevcUnit(std::span<const std::uint8_t> unit, CodedSize& largest) {
  // The unit type sits in bits 1 to 6 of the first byte. Units that are not sequence parameter
  // sets count as success; false means a set could not be read.
  if (unit.empty() || ((unit[0] >> 1) & 0x3F) != kSequenceParameterSet) return true;
  const auto size = hevcParameterSetSize(unit);
  if (size) keepLarger(largest, *size);
  return size.has_value();
}

// Without a configuration box, lengths are taken to be 4 bytes.
std::optional<CodedSize> hevcSize(std::span<const std::uint8_t> configurationBox, std::span<const std::uint8_t> data) {
  CodedSize largest;
  int lengthBytes = 4;
  if (!configurationBox.empty()) {
    // After the box header: 21 bytes of profile and format, the length size, the arrays.
    if (configurationBox.size() < 8 + 23) return std::nullopt;
    const std::span<const std::uint8_t> payload = configurationBox.subspan(8);
    // The low two bits hold the length size minus one, so 3 means 4-byte lengths; byte 22 counts
    // the arrays of units.
    lengthBytes = (payload[21] & 3) + 1;
    std::size_t offset = 23;
    for (int array = 0; array < payload[22]; ++array) {
      if (offset + 3 > payload.size()) return std::nullopt;
      // Each array is one type byte and a 16-bit big-endian unit count; each unit is a 16-bit
      // length followed by its bytes.
      const int units = payload[offset + 1] << 8 | payload[offset + 2];
      offset += 3;
      for (int index = 0; index < units; ++index) {
        if (offset + 2 > payload.size()) return std::nullopt;
        const std::size_t length = std::size_t(payload[offset] << 8 | payload[offset + 1]);
        offset += 2;
        // Compared against the remaining bytes so that no sum can overflow; offset is inside
        // payload after the check above.
        if (length > payload.size() - offset) return std::nullopt;
        if (!scanHevcUnit(payload.subspan(offset, length), largest)) return std::nullopt;
        offset += length;
      }
    }
  }
  // The coded data: units behind their lengths. One whose length runs past the end is read as
  // far as it goes: the codec may still be handed what there is.
  for (std::size_t offset = 0; offset + std::size_t(lengthBytes) <= data.size();) {
    std::uint64_t length = 0;
    // Lengths are big-endian.
    for (int index = 0; index < lengthBytes; ++index) length = length << 8 | data[offset++];
    const std::size_t available = std::size_t(std::min<std::uint64_t>(length, data.size() - offset));
    if (!scanHevcUnit(data.subspan(offset, available), largest)) return std::nullopt;
    offset += available;
  }
  return largest;
}

// ---- AV1 ----

constexpr int kSequenceHeader = 1;

std::optional<CodedSize> av1SequenceHeaderSize(std::span<const std::uint8_t> payload) {
  BitReader reader(payload);
  reader.skipBits(3 + 1);  // profile, still picture
  // A reduced header goes straight from a 5-bit level to the size fields.
  const bool reduced = reader.bit() != 0;
  if (reduced) {
    reader.skipBits(5);
  } else {
    bool decoderModel = false;
    std::uint64_t bufferDelayBits = 0;
    if (reader.bit() != 0) {  // timing information
      reader.skipBits(32 + 32);
      if (reader.bit() != 0) (void)reader.exponentialGolomb();
      decoderModel = reader.bit() != 0;
      if (decoderModel) {
        // The buffer delay length in bits. Each operating point's decoder model parameters below
        // are two delays of that length plus one flag.
        bufferDelayBits = reader.read(5) + 1;
        reader.skipBits(32 + 5 + 5);
      }
    }
    const bool displayDelay = reader.bit() != 0;
    const int operatingPoints = int(reader.read(5)) + 1;
    for (int point = 0; point < operatingPoints && reader.ok(); ++point) {
      reader.skipBits(12);
      // Each operating point has a 12-bit idc and then a 5-bit level; levels above 7 carry a tier
      // bit.
      if (reader.read(5) > 7) reader.skipBits(1);  // tier
      if (decoderModel && reader.bit() != 0) reader.skipBits(2 * bufferDelayBits + 1);
      if (displayDelay && reader.bit() != 0) reader.skipBits(4);
    }
  }
  // Each side is stored minus one in 1 to 16 bits, so it ranges from 1 to 65,536.
  const int widthBits = int(reader.read(4)) + 1;
  const int heightBits = int(reader.read(4)) + 1;
  const std::uint64_t width = reader.read(widthBits) + 1;
  const std::uint64_t height = reader.read(heightBits) + 1;
  if (!reader.ok()) return std::nullopt;
  return CodedSize{clampedSide(width), clampedSide(height)};
}

// Open bitstream units, each behind its header and (usually) its length.
bool scanAv1Units(std::span<const std::uint8_t> units, CodedSize& largest) {
  std::size_t offset = 0;
  while (offset < units.size()) {
    const std::uint8_t header = units[offset++];
    // In the header byte, the type is in bits 3 to 6, bit 2 flags an extension byte and bit 1
    // flags a length field.
    const int type = (header >> 3) & 0xF;
    if ((header & 0x04) != 0) ++offset;  // extension
    // Without a length field, the unit runs to the end of the data; min keeps an extension byte
    // past the end from wrapping the subtraction.
    std::uint64_t length = units.size() - std::min(offset, units.size());
    if ((header & 0x02) != 0) {
      length = 0;
      // The length is LEB128: seven bits a byte, low group first, at most eight bytes. For
      // example, 0x96 0x01 gives 22 + 1 * 128 = 150.
      for (int index = 0;; ++index) {
        if (index == 8 || offset >= units.size()) return false;
        const std::uint8_t byte = units[offset++];
        length |= std::uint64_t(byte & 0x7F) << (7 * index);
        if ((byte & 0x80) == 0) break;
      }
    }
    if (offset > units.size()) return false;
    // A length past the end is cut to the bytes that are left.
    const std::size_t available = std::size_t(std::min<std::uint64_t>(length, units.size() - offset));
    if (type == kSequenceHeader) {
      const auto size = av1SequenceHeaderSize(units.subspan(offset, available));
      if (!size) return false;
      keepLarger(largest, *size);
    }
    offset += available;
  }
  return true;
}

std::optional<CodedSize> av1Size(std::span<const std::uint8_t> configurationBox, std::span<const std::uint8_t> data) {
  CodedSize largest;
  if (!configurationBox.empty()) {
    // After the box header: four bytes of profile and format, then the configuration's units.
    if (configurationBox.size() < 8 + 4) return std::nullopt;
    if (!scanAv1Units(configurationBox.subspan(8 + 4), largest)) return std::nullopt;
  }
  if (!scanAv1Units(data, largest)) return std::nullopt;
  return largest;
}

}  // namespace

std::optional<CodedSize> largestCodedSize(std::string_view itemType, std::span<const std::uint8_t> configurationBox,
                                          std::span<const std::uint8_t> data) {
  // Any other item type gives nothing.
  if (itemType == "hvc1") return hevcSize(configurationBox, data);
  if (itemType == "av01") return av1Size(configurationBox, data);
  return std::nullopt;
}

}  // namespace purrcast::images::heif
