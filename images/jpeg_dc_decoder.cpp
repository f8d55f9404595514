// The DC scans of a progressive JPEG: the first scans of such a file carry each 8 x 8 block's
// average (its DC coefficient), which is the whole picture at an eighth of its size. libjpeg must
// hold every coefficient of a progressive picture while decoding it (3 bytes a pixel: 36 MB for
// 12 megapixels), so a picture too large for that is read here instead: the DC coefficients alone
// (2 bytes a block, 0.6 MB for 12 megapixels), while every later (AC) scan is skipped unread.
// Huffman-coded progressive JPEGs only; 8-bit samples, 1, 3 or 4 components.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "images/byte_stream.h"
#include "images/decode_plan.h"
#include "images/decoders.h"
#include "images/shrinking_writer.h"

namespace purrcast::images {
namespace {

// decodeJpegDcScans hands the input to a DcReader, whose decode walks the markers once. Frame,
// Huffman, quantisation, restart and application segments fill the reader's state, each first or
// refining DC scan is entropy-decoded into the per-component dc grids, and each AC scan is passed
// over by searching for the next marker. The bit reader and the marker loop share pendingMarker_
// and dataEnded_: a marker met inside entropy data is parked there so the loop reads it next. A
// scan is refused until a frame header has sized the grids, and once the markers end, the share of
// rows each component received decides between a failure and compose.
constexpr std::uint8_t kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA;
constexpr std::uint8_t kHuffmanTables = 0xC4, kQuantisationTables = 0xDB, kRestartInterval = 0xDD;
constexpr std::uint8_t kProgressiveHuffmanFrame = 0xC2, kExifApplication = 0xE1, kAdobeApplication = 0xEE;
// The least share of block rows, taken from the component that got fewest, that decode accepts
// from a file cut short; rows never delivered keep the zero coefficients the grids start with.
constexpr double kMinimumPresentFraction = 0.9;

// Carried back up through the marker loop; an empty optional of it means the step succeeded.
struct DecodeFailure {
  DecodeError error;
  std::string detail;
};

// A Huffman table as the JPEG standard (annex F.2.2.3) decodes it, code length by code length.
struct HuffmanTable {
  bool defined = false;
  // Indexed by code length 1 to 16. Codes of one length are consecutive and grow with length, so a
  // code read bit by bit is complete once it is no greater than this.
  std::array<std::int32_t, 18> maximumCode{};  // -1: no code of that length
  // Added to a complete code of that length to give its index in values: where that length's
  // values start, less its first code.
  std::array<std::int32_t, 17> valueOffset{};
  std::array<std::uint8_t, 256> values{};
};

// One colour component, its DC coefficients in a grid padded to whole MCUs so interleaved scans,
// which cover the padding, can store every block they decode.
struct Component {
  int id = 0;
  int horizontal = 1, vertical = 1;  // sampling factors
  int quantisationTable = 0;
  int blocksWide = 0, blocksHigh = 0;  // blocks that hold picture
  int gridWide = 0, gridHigh = 0;      // blocks stored, padded to whole MCUs
  // Row-major, gridWide entries a row, holding quantised coefficients already shifted left by the
  // scans' successive-approximation bit.
  std::vector<std::int16_t> dc;
  // Set only by a first DC scan, so a component that no such scan names keeps 0 and makes decode
  // refuse the file.
  double present = 0;  // share of block rows its first DC scan delivered
};

struct Frame {
  int width = 0, height = 0;
  int maximumHorizontal = 1, maximumVertical = 1;
  // MCUs of 8 x maximum-factor pixels, rounded up to cover the picture.
  int mcusWide = 0, mcusHigh = 0;
  std::vector<Component> components;
};

// Reads the input once from its start; tables, grids and frame fill as markers arrive and are not
// cleared, so one reader decodes one picture.
class DcReader {
 public:
  // options_ keeps a reference, so the options must outlive the reader.
  DcReader(const EncodedInput& input, const DecodeOptions& options) : stream_(input), options_(options) {}

  // The picture, or why there is none.
  DecodeResult decode();

 private:
  // Runs until the end-of-image marker or the end of the file, both a success; failures stop it at
  // the segment that caused them.
  std::optional<DecodeFailure> readMarkers();
  // body holds the segment's payload for the markers read here, and is left empty for the others,
  // which are skipped.
  std::optional<DecodeFailure> readSegment(std::uint8_t marker, std::vector<std::uint8_t>& body);
  std::optional<DecodeFailure> readFrame(const std::vector<std::uint8_t>& body);
  std::optional<DecodeFailure> readHuffmanTables(const std::vector<std::uint8_t>& body);
  std::optional<DecodeFailure> readQuantisationTables(const std::vector<std::uint8_t>& body);
  std::optional<DecodeFailure> readScan(const std::vector<std::uint8_t>& header);
  void decodeDcScan(const std::vector<int>& scanComponents, const std::array<int, 4>& tables, int successiveHigh,
                    int successiveLow);
  // The next marker after entropy-coded data (skipping the data), or 0 at the end of the file.
  std::uint8_t skipEntropyData();
  // A parked marker first, else the next one in the stream.
  std::uint8_t nextMarker();
  template <class Wanted>
  std::uint8_t nextCode(const Wanted& wanted);

  // Entropy-coded bits, with the stuffed zero after each 0xFF removed; zeros once a marker or the
  // end of the data is reached.
  int bit();
  // Most significant bit first, as JPEG packs them.
  int bits(int count);
  // Sets badCode_ and returns 0 when no code of 16 bits or fewer matches.
  int decodeSymbol(const HuffmanTable& table);
  void resetBits() { bitCount_ = 0; }
  // Expects a restart marker next; on any other marker it parks that marker, ends the data and
  // returns false.
  bool restart();

  // One pixel per 8 x 8 block, from the DC grids, streamed row by row through a ShrinkingWriter.
  ui::Bitmap compose();

  ByteStream stream_;
  const DecodeOptions& options_;
  Frame frame_;
  bool haveFrame_ = false;
  std::array<HuffmanTable, 4> dcTables_{};
  std::array<std::array<std::uint16_t, 64>, 4> quantisation_{};
  // Units (MCUs, or single blocks in a one-component scan) between restart markers; 0 means none.
  int restartInterval_ = 0;
  // The Adobe segment's transform flag; -1 when the file has none.
  int adobeTransform_ = -1;
  int orientation_ = 1;
  bool sawEnd_ = false;
  // Bit reader state.
  std::uint32_t bitBuffer_ = 0;
  // The low bitCount_ bits of bitBuffer_ are the ones not yet handed out.
  int bitCount_ = 0;
  std::uint8_t pendingMarker_ = 0;  // a marker met inside entropy data
  bool dataEnded_ = false;          // the entropy data stopped at a marker or the end of the file
  // Sticky once set: readScan turns it into a corrupt result.
  bool badCode_ = false;
};

std::optional<DecodeFailure> corrupt(std::string detail) { return DecodeFailure{DecodeError::corrupt, std::move(detail)}; }

// JPEG stores every multi-byte field high byte first.
std::uint16_t bigEndian16(const std::uint8_t* bytes) { return std::uint16_t(bytes[0] << 8 | bytes[1]); }

// Markers are 0xFF then a code (any number of 0xFF fill bytes between); everything else is skipped,
// as libjpeg does. The first code that `wanted` takes, or 0 at the end of the file.
template <class Wanted>
std::uint8_t DcReader::nextCode(const Wanted& wanted) {
  std::uint8_t byte = 0;
  for (;;) {
    if (!stream_.readByte(byte)) return 0;
    if (byte != 0xFF) continue;
    do {
      if (!stream_.readByte(byte)) return 0;
    } while (byte == 0xFF);
    // Neither lambda accepts 0, so 0 from here can only mean the end of the file.
    if (wanted(byte)) return byte;
  }
}

std::uint8_t DcReader::nextMarker() {
  if (pendingMarker_ != 0) return std::exchange(pendingMarker_, 0);
  return nextCode([](std::uint8_t code) { return code != 0; });
}

std::uint8_t DcReader::skipEntropyData() {
  // 0xFF 0x00 is a stuffed data byte and 0xD0 to 0xD7 a restart: both belong to the scan.
  return nextCode([](std::uint8_t code) { return code != 0 && (code < 0xD0 || code > 0xD7); });
}

std::optional<DecodeFailure> DcReader::readSegment(std::uint8_t marker, std::vector<std::uint8_t>& body) {
  std::uint8_t length[2];
  if (!stream_.read(length, 2)) return corrupt("the file ends inside a marker");
  // The length counts its own two bytes: 0x0011 leaves 15 bytes of payload.
  const int size = bigEndian16(length);
  if (size < 2) return corrupt("a marker has a bad length");
  // Only the segments read here are kept; others are skipped.
  const bool wanted = marker == kProgressiveHuffmanFrame || marker == kHuffmanTables || marker == kQuantisationTables ||
                      marker == kRestartInterval || marker == kStartOfScan || marker == kExifApplication ||
                      marker == kAdobeApplication;
  if (!wanted) {
    body.clear();
    return stream_.skip(std::uint64_t(size - 2)) ? std::nullopt : corrupt("the file ends inside a marker");
  }
  body.resize(std::size_t(size - 2));
  if (!stream_.read(body.data(), body.size())) return corrupt("the file ends inside a marker");
  return std::nullopt;
}

std::optional<DecodeFailure> DcReader::readFrame(const std::vector<std::uint8_t>& body) {
  if (haveFrame_) return corrupt("two frame headers");
  if (body.size() < 6) return corrupt("short frame header");
  // Only 8-bit precision is read; 12-bit and other precisions are refused as unsupported.
  if (body[0] != 8) return DecodeFailure{DecodeError::unsupported, std::to_string(body[0]) + "-bit samples"};
  frame_.height = bigEndian16(&body[1]);
  frame_.width = bigEndian16(&body[3]);
  const int count = body[5];
  if (frame_.width == 0 || frame_.height == 0) return corrupt("the picture has no pixels");
  // Checked before any grid is allocated, so a header claiming a huge picture costs no memory.
  if (exceedsSourceLimits(frame_.width, frame_.height, options_)) {
    return DecodeFailure{DecodeError::tooLarge, bombDetail(frame_.width, frame_.height)};
  }
  if (count != 1 && count != 3 && count != 4) return DecodeFailure{DecodeError::unsupported, std::to_string(count) + " components"};
  if (body.size() < std::size_t(6 + 3 * count)) return corrupt("short frame header");
  for (int index = 0; index < count; ++index) {
    Component component;
    component.id = body[std::size_t(6 + 3 * index)];
    component.horizontal = body[std::size_t(7 + 3 * index)] >> 4;
    component.vertical = body[std::size_t(7 + 3 * index)] & 15;
    component.quantisationTable = body[std::size_t(8 + 3 * index)];
    // JPEG allows sampling factors 1 to 4 and four quantisation tables.
    if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4 ||
        component.quantisationTable > 3) {
      return corrupt("bad component sampling");
    }
    frame_.maximumHorizontal = std::max(frame_.maximumHorizontal, component.horizontal);
    frame_.maximumVertical = std::max(frame_.maximumVertical, component.vertical);
    frame_.components.push_back(component);
  }
  // For 4032 pixels with a maximum horizontal factor of 2, each MCU is 16 pixels wide: (4032 + 15)
  // / 16 = 252 MCUs.
  frame_.mcusWide = (frame_.width + 8 * frame_.maximumHorizontal - 1) / (8 * frame_.maximumHorizontal);
  frame_.mcusHigh = (frame_.height + 8 * frame_.maximumVertical - 1) / (8 * frame_.maximumVertical);
  std::uint64_t blocks = 0;
  for (Component& component : frame_.components) {
    // A component's own sample count, rounded up: chroma at factor 1 of 2 across 4032 pixels has
    // 2016 samples, 252 blocks.
    const auto samples = [](int size, int factor, int maximum) { return (std::int64_t(size) * factor + maximum - 1) / maximum; };
    component.blocksWide = int((samples(frame_.width, component.horizontal, frame_.maximumHorizontal) + 7) / 8);
    component.blocksHigh = int((samples(frame_.height, component.vertical, frame_.maximumVertical) + 7) / 8);
    component.gridWide = frame_.mcusWide * component.horizontal;
    component.gridHigh = frame_.mcusHigh * component.vertical;
    // A 4032 x 3024 picture with 2 x 2 luma and 1 x 1 chroma stores 504 x 378 + 2 x 252 x 189 =
    // 285,768 blocks, about 0.57 MB of DC coefficients.
    blocks += std::uint64_t(component.gridWide) * std::uint64_t(component.gridHigh);
  }
  // Refused before assign so an oversized grid is never allocated.
  if (blocks * sizeof(std::int16_t) > options_.maximumDecoderBytes) {
    return DecodeFailure{DecodeError::tooLarge, "even its DC scans need " + megabytes(blocks * 2)};
  }
  for (Component& component : frame_.components) {
    component.dc.assign(std::size_t(component.gridWide) * std::size_t(component.gridHigh), 0);
  }
  haveFrame_ = true;
  return std::nullopt;
}

std::optional<DecodeFailure> DcReader::readHuffmanTables(const std::vector<std::uint8_t>& body) {
  std::size_t offset = 0;
  while (offset < body.size()) {
    // Each table starts with its class-and-number byte and sixteen counts of codes, one per
    // length.
    if (body.size() - offset < 17) return corrupt("short Huffman table");
    const int tableClass = body[offset] >> 4, index = body[offset] & 15;
    if (tableClass > 1 || index > 3) return corrupt("bad Huffman table number");
    int total = 0;
    for (int length = 1; length <= 16; ++length) total += body[offset + std::size_t(length)];
    if (total > 256 || body.size() - offset - 17 < std::size_t(total)) return corrupt("bad Huffman table");
    // Only DC tables (class 0) are built; AC tables are stepped over, as AC scans are never
    // decoded.
    if (tableClass == 0) {
      HuffmanTable table;
      std::int32_t code = 0;
      int position = 0;
      for (int length = 1; length <= 16; ++length) {
        const int count = body[offset + std::size_t(length)];
        // With one code of length 2 and five of length 3, length 3's first code is 2 and its
        // values start at 1, so its offset is -1: code 2 maps to values[1].
        table.valueOffset[std::size_t(length)] = position - code;
        code += count;
        position += count;
        table.maximumCode[std::size_t(length)] = count > 0 ? code - 1 : -1;
        // More codes of a length than that many bits can hold means the table is invalid.
        if (code > (1 << length)) return corrupt("bad Huffman table");
        code <<= 1;
      }
      table.maximumCode[17] = 0x7FFFFFFF;
      std::copy_n(body.begin() + std::ptrdiff_t(offset + 17), total, table.values.begin());
      table.defined = true;
      dcTables_[std::size_t(index)] = table;
    }
    offset += 17 + std::size_t(total);
  }
  return std::nullopt;
}

std::optional<DecodeFailure> DcReader::readQuantisationTables(const std::vector<std::uint8_t>& body) {
  std::size_t offset = 0;
  while (offset < body.size()) {
    const int precision = body[offset] >> 4, index = body[offset] & 15;
    // Precision 0 stores 64 one-byte entries, precision 1 sixty-four two-byte ones.
    const std::size_t length = precision == 0 ? 64 : 128;
    if (precision > 1 || index > 3 || body.size() - offset - 1 < length) return corrupt("bad quantisation table");
    for (std::size_t entry = 0; entry < 64; ++entry) {
      const std::uint8_t* value = &body[offset + 1 + entry * (precision + 1)];
      // Entry 0, the DC step, is the only one compose reads.
      quantisation_[std::size_t(index)][entry] = precision == 0 ? value[0] : bigEndian16(value);
    }
    offset += 1 + length;
  }
  return std::nullopt;
}

int DcReader::bit() {
  if (bitCount_ == 0) {
    std::uint8_t byte = 0;
    // Once the data has ended every further bit is 0, so a decoder running past the end reads
    // zeros and never blocks.
    if (dataEnded_ || !stream_.readByte(byte)) {
      dataEnded_ = true;
      byte = 0;
    } else if (byte == 0xFF) {
      std::uint8_t next = 0;
      do {
        if (!stream_.readByte(next)) {
          next = 0xD9;  // the file ended: as if at its end marker
          break;
        }
      } while (next == 0xFF);
      // A marker ends the scan's data: it is parked for the marker loop and a zero byte is handed
      // out in its place.
      if (next != 0) {
        pendingMarker_ = next;
        dataEnded_ = true;
        byte = 0;
      }
    }
    bitBuffer_ = byte;
    bitCount_ = 8;
  }
  --bitCount_;
  return int((bitBuffer_ >> bitCount_) & 1);
}

int DcReader::bits(int count) {
  int value = 0;
  for (int index = 0; index < count; ++index) value = (value << 1) | bit();
  return value;
}

int DcReader::decodeSymbol(const HuffmanTable& table) {
  std::int32_t code = bit();
  int length = 1;
  // Lengths with no codes have a maximum of -1, which no code (never negative) is at or below, so
  // reading continues to the next length.
  while (code > table.maximumCode[std::size_t(length)]) {
    code = (code << 1) | bit();
    if (++length > 16) {
      badCode_ = true;
      return 0;
    }
  }
  const std::int32_t index = table.valueOffset[std::size_t(length)] + code;
  // Keeps a malformed table from indexing outside values.
  if (index < 0 || index > 255) {
    badCode_ = true;
    return 0;
  }
  return table.values[std::size_t(index)];
}

bool DcReader::restart() {
  // Drops the padding bits at the end of the interval, since the next one starts on a byte
  // boundary.
  resetBits();
  std::uint8_t marker = pendingMarker_;
  // bit() may already have met the restart marker and parked it.
  if (marker == 0) {
    if (dataEnded_) return false;
    marker = nextMarker();
  }
  if (marker < 0xD0 || marker > 0xD7) {
    pendingMarker_ = marker;
    dataEnded_ = true;
    return false;
  }
  pendingMarker_ = 0;
  // A restart marker reopens the data for the next interval.
  dataEnded_ = false;
  return true;
}

void DcReader::decodeDcScan(const std::vector<int>& scanComponents, const std::array<int, 4>& tables, int successiveHigh,
                            int successiveLow) {
  const bool interleaved = scanComponents.size() > 1;
  const Component& only = frame_.components[std::size_t(scanComponents.front())];
  // An interleaved scan walks whole MCUs over the padded grid; a one-component scan walks that
  // component's picture blocks alone, without padding.
  const int unitsWide = interleaved ? frame_.mcusWide : only.blocksWide;
  const int unitsHigh = interleaved ? frame_.mcusHigh : only.blocksHigh;
  std::array<int, 4> predictions{};
  int unitsUntilRestart = restartInterval_;
  int rowsDone = 0;
  bool stopped = false;
  for (int unitY = 0; unitY < unitsHigh && !stopped; ++unitY) {
    for (int unitX = 0; unitX < unitsWide; ++unitX) {
      // A restart comes between units, never before the first, as the count starts at the full
      // interval.
      if (restartInterval_ > 0 && unitsUntilRestart == 0) {
        if (!restart()) {
          stopped = true;
          break;
        }
        // DC predictions restart from 0 after each restart marker.
        predictions = {};
        unitsUntilRestart = restartInterval_;
      }
      for (std::size_t slot = 0; slot < scanComponents.size(); ++slot) {
        Component& component = frame_.components[std::size_t(scanComponents[slot])];
        const int across = interleaved ? component.horizontal : 1;
        const int down = interleaved ? component.vertical : 1;
        for (int blockY = 0; blockY < down; ++blockY) {
          for (int blockX = 0; blockX < across; ++blockX) {
            const int x = unitX * across + blockX, y = unitY * down + blockY;
            std::int16_t& coefficient = component.dc[std::size_t(y) * std::size_t(component.gridWide) + std::size_t(x)];
            if (successiveHigh == 0) {
              const int size = decodeSymbol(dcTables_[std::size_t(tables[slot])]);
              if (size > 11) badCode_ = true;
              int difference = 0;
              if (size > 0 && size <= 11) {
                difference = bits(size);
                // The extra bits give a difference of that size: size 3 with bits 010 (2, below 4)
                // gives 2 - 7 = -5, and bits 110 gives 6.
                if (difference < (1 << (size - 1))) difference -= (1 << size) - 1;
              }
              predictions[slot] += difference;
              // The point transform: a prediction of 5 with successiveLow 1 stores 10, leaving bit
              // 0 for a later refinement scan.
              coefficient = static_cast<std::int16_t>(std::clamp(predictions[slot] * (1 << successiveLow), -32768, 32767));
            } else if (bit() != 0) {
              coefficient = static_cast<std::int16_t>(coefficient | (1 << successiveLow));
            }
          }
        }
      }
      --unitsUntilRestart;
      // The unit that ran into a marker or a bad code ends the scan, and its row is not counted as
      // delivered.
      if (badCode_ || dataEnded_) {
        stopped = true;
        break;
      }
    }
    if (!stopped) rowsDone = unitY + 1;
  }
  if (successiveHigh == 0) {
    for (int index : scanComponents) {
      // Refinement scans leave present as the first scan set it.
      frame_.components[std::size_t(index)].present = unitsHigh > 0 ? double(rowsDone) / unitsHigh : 1;
    }
  }
  // Any padding bits left belong to this scan alone.
  resetBits();
}

std::optional<DecodeFailure> DcReader::readScan(const std::vector<std::uint8_t>& header) {
  if (!haveFrame_) return corrupt("a scan before the frame header");
  if (header.empty()) return corrupt("short scan header");
  const std::size_t count = header[0];
  // The header is a count, two bytes per component, then spectral start, spectral end and the
  // successive-approximation byte: 4 + 2 x count bytes.
  if (count < 1 || count > 4 || header.size() < 4 + 2 * count) return corrupt("bad scan header");
  std::vector<int> scanComponents;
  std::array<int, 4> tables{};
  for (std::size_t slot = 0; slot < count; ++slot) {
    const int id = header[1 + 2 * slot];
    const auto found = std::find_if(frame_.components.begin(), frame_.components.end(),
                                    [id](const Component& component) { return component.id == id; });
    if (found == frame_.components.end()) return corrupt("a scan names an unknown component");
    scanComponents.push_back(int(found - frame_.components.begin()));
    // The DC table number is the high half of each component's table byte.
    tables[slot] = header[2 + 2 * slot] >> 4;
    if (tables[slot] > 3) return corrupt("bad scan header");
  }
  const std::size_t parameters = 1 + 2 * count;
  const int spectralStart = header[parameters];
  const int successiveHigh = header[parameters + 2] >> 4, successiveLow = header[parameters + 2] & 15;
  if (spectralStart != 0) {
    // An AC scan: detail the DC picture does not use.
    pendingMarker_ = skipEntropyData();
    return std::nullopt;
  }
  if (successiveLow > 13) return corrupt("bad scan header");
  // Only first scans decode Huffman codes; refinements read raw bits.
  if (successiveHigh == 0) {
    for (std::size_t slot = 0; slot < count; ++slot) {
      if (!dcTables_[std::size_t(tables[slot])].defined) return corrupt("a scan uses an undefined Huffman table");
    }
  }
  // Cleared because the previous scan ended its data at a marker.
  dataEnded_ = false;
  decodeDcScan(scanComponents, tables, successiveHigh, successiveLow);
  if (badCode_) return corrupt("bad Huffman code");
  // When the scan stopped before meeting its marker, the rest of its data is skipped to find it.
  if (pendingMarker_ == 0) pendingMarker_ = skipEntropyData();
  return std::nullopt;
}

std::optional<DecodeFailure> DcReader::readMarkers() {
  std::uint8_t first[2];
  // Every JPEG opens with 0xFF then the start-of-image code.
  if (!stream_.read(first, 2) || first[0] != 0xFF || first[1] != kStartOfImage) return corrupt("not a JPEG");
  std::vector<std::uint8_t> body;
  for (;;) {
    const std::uint8_t marker = nextMarker();
    // A file cut short still decodes when enough rows arrived; decode judges that.
    if (marker == 0) return std::nullopt;  // the file ends without its end marker
    if (marker == kEndOfImage) {
      sawEnd_ = true;
      return std::nullopt;
    }
    if (marker >= 0xD0 && marker <= 0xD7) continue;  // a stray restart marker
    // Codes in the frame range that are not frame headers (Huffman tables, 0xC8, 0xCC) pass on;
    // any frame but the progressive Huffman one is refused.
    if (marker >= 0xC0 && marker <= 0xCF && marker != kHuffmanTables && marker != 0xC8 && marker != 0xCC &&
        marker != kProgressiveHuffmanFrame) {
      return DecodeFailure{DecodeError::unsupported, "not a Huffman-coded progressive JPEG"};
    }
    if (auto failure = readSegment(marker, body)) return failure;
    std::optional<DecodeFailure> failure;
    switch (marker) {
      case kProgressiveHuffmanFrame: failure = readFrame(body); break;
      case kHuffmanTables: failure = readHuffmanTables(body); break;
      case kQuantisationTables: failure = readQuantisationTables(body); break;
      case kRestartInterval:
        if (body.size() < 2) return corrupt("short restart interval");
        restartInterval_ = bigEndian16(body.data());
        break;
      case kStartOfScan: failure = readScan(body); break;
      case kExifApplication:
        // Only the first four bytes are compared with the literal, as its terminating zero is not
        // part of the range.
        if (body.size() >= 6 && std::equal(body.begin(), body.begin() + 4, "Exif")) orientation_ = exifOrientation(body);
        break;
      case kAdobeApplication:
        // In Adobe's segment the transform flag is the twelfth byte, after the name and its
        // version and flag fields.
        if (body.size() >= 12 && std::equal(body.begin(), body.begin() + 5, "Adobe")) adobeTransform_ = body[11];
        break;
      default: break;
    }
    if (failure) return failure;
  }
}

// Rounds to the nearest integer, then clamps to one byte.
std::uint8_t clampSample(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

ui::Bitmap DcReader::compose() {
  // One pixel per block, rounded up: 4032 x 3024 gives 504 x 378.
  const int width = (frame_.width + 7) / 8, height = (frame_.height + 7) / 8;
  const std::size_t count = frame_.components.size();
  // As libjpeg decides: Adobe's transform flag, else components named R, G, B are RGB.
  const bool namedRgb = count == 3 && frame_.components[0].id == 'R' && frame_.components[1].id == 'G' &&
                        frame_.components[2].id == 'B';
  // Three components are YCbCr unless Adobe's flag says 0 or, with no Adobe segment, their ids are
  // R, G, B; four are YCCK only with flag 2.
  const bool ycc = (count == 3 && adobeTransform_ != 0 && !(adobeTransform_ < 0 && namedRgb)) ||
                   (count == 4 && adobeTransform_ == 2);
  const RowLayout layout = count == 1 ? RowLayout::gray : count == 3 ? RowLayout::rgb : RowLayout::cmykInverted;
  ShrinkingWriter writer(width, height, planDecode(width, height, orientation_, options_));
  std::vector<std::uint8_t> row(std::size_t(width) * bytesPerPixel(layout));
  std::array<double, 4> sample{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (std::size_t index = 0; index < count; ++index) {
        const Component& component = frame_.components[index];
        // The block of this component that covers the picture's block (x, y).
        const int blockX = std::min(x * component.horizontal / frame_.maximumHorizontal, component.gridWide - 1);
        const int blockY = std::min(y * component.vertical / frame_.maximumVertical, component.gridHigh - 1);
        const double coefficient = component.dc[std::size_t(blockY) * std::size_t(component.gridWide) + std::size_t(blockX)];
        // A block's DC coefficient is eight times its mean sample, level-shifted by 128.
        sample[index] = coefficient * quantisation_[std::size_t(component.quantisationTable)][0] / 8.0 + 128;
      }
      std::uint8_t* pixel = row.data() + std::size_t(x) * bytesPerPixel(layout);
      if (ycc) {
        const double luma = sample[0], blue = sample[1] - 128, red = sample[2] - 128;
        // The standard JFIF YCbCr-to-RGB conversion.
        const double rgb[3] = {luma + 1.402 * red, luma - 0.344136 * blue - 0.714136 * red, luma + 1.772 * blue};
        for (int channel = 0; channel < 3; ++channel) {
          // Adobe's YCCK holds inverted inks, as its CMYK does.
          pixel[channel] = count == 4 ? std::uint8_t(255 - clampSample(rgb[channel])) : clampSample(rgb[channel]);
        }
        // The fourth (K) channel is kept as stored.
        if (count == 4) pixel[3] = clampSample(sample[3]);
      } else {
        // Gray, RGB and CMYK samples go straight into the row.
        for (std::size_t channel = 0; channel < count; ++channel) pixel[channel] = clampSample(sample[channel]);
      }
    }
    writer.addRow(row.data(), layout);
  }
  return writer.finish();
}

DecodeResult DcReader::decode() {
  DecodeSummary summary;
  summary.decoder = "built-in progressive JPEG DC reader";
  const std::optional<DecodeFailure> failure = readMarkers();
  // Recorded before the failure check so a failed summary still reports the stored size and
  // orientation.
  summary.storedWidth = frame_.width;
  summary.storedHeight = frame_.height;
  summary.orientation = orientation_;
  if (failure) return DecodeResult::failure(failure->error, failure->detail, ImageFormat::jpeg, summary);
  if (!haveFrame_) return DecodeResult::failure(DecodeError::corrupt, "no progressive frame", ImageFormat::jpeg, summary);
  double present = 1;
  // The component with the fewest rows decides, so one whose first DC scan is missing fails the
  // file.
  for (const Component& component : frame_.components) present = std::min(present, component.present);
  const std::string percent = std::to_string(static_cast<int>(present * 100)) + " %";
  if (present < kMinimumPresentFraction) {
    return DecodeResult::failure(DecodeError::corrupt, "the file ends after " + percent + " of the picture",
                                 ImageFormat::jpeg, summary);
  }
  std::uint64_t blocks = 0;
  // Each block's 64 two-byte coefficients: the 285,768 blocks of a 4032 x 3024 picture need about
  // 36 MB.
  for (const Component& component : frame_.components) blocks += std::uint64_t(component.gridWide) * std::uint64_t(component.gridHigh);
  // libjpeg keeps 64 two-byte coefficients a block.
  summary.source = "the DC scans only: the picture at 1/8 scale (" + std::to_string((frame_.width + 7) / 8) + " x " +
                   std::to_string((frame_.height + 7) / 8) + "), as decoding it whole would need " + megabytes(blocks * 128);
  if (present < 1) summary.source += " (the file ends early: " + percent + " of it)";
  return DecodeResult::success(compose(), ImageFormat::jpeg, std::move(summary));
}

}  // namespace

DecodeResult decodeJpegDcScans(const EncodedInput& input, const DecodeOptions& options) {
  // The reader holds the stream and all decoding state for this one call and is freed when the
  // result returns.
  auto reader = std::make_unique<DcReader>(input, options);
  return reader->decode();
}

}  // namespace purrcast::images
