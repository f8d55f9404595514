// BMP, read here: Debian's BMP readers (gdk-pixbuf, ImageMagick) decode the whole picture into
// memory, while the format is simple enough to stream. Rows are read in file order (usually the
// bottom row first) into the shrinking writer. Covers the Windows headers (core, 3, 4 and 5) and
// OS/2's, 1, 2, 4 and 8-bit palettes, 16 and 32-bit bit fields (alpha where a mask names it),
// 24-bit, and 4 and 8-bit run-length compression. Embedded JPEG or PNG data is not read.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/byte_stream.h"
#include "images/decode_plan.h"
#include "images/decoders.h"
#include "images/shrinking_writer.h"

namespace purrcast::images {
namespace {

// Values of the info header's compression field that the reader knows; readMasks refuses any other
// value.
enum Compression : std::uint32_t { kUncompressed = 0, kRunLength8 = 1, kRunLength4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Assembles four bytes least significant first, the byte order of every BMP integer. The caller
// must have four readable bytes at the pointer.
std::uint32_t little32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}
std::uint16_t little16(const std::uint8_t* bytes) { return std::uint16_t(bytes[0] | bytes[1] << 8); }

// One channel of a bit-field pixel, scaled to 8 bits.
struct Field {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;

  // Builds the channel from its mask. The shift is the mask's trailing zero count and the maximum
  // is the mask moved down by it, so 0x7C00 gives shift 10 and maximum 31. A zero mask leaves the
  // maximum at 0, which read takes as an absent channel.
  static Field of(std::uint32_t mask) {
    Field field;
    field.mask = mask;
    if (mask != 0) {
      field.shift = std::countr_zero(mask);
      field.maximum = mask >> field.shift;
    }
    return field;
  }
  // Returns `absent` for a missing channel. Otherwise it scales the masked value from 0..maximum
  // onto 0..255, rounding down, so a 5-bit 16 becomes 16 * 255 / 31 = 131. The product is taken in
  // 64 bits because a full 32-bit channel times 255 does not fit in 32 bits.
  std::uint8_t read(std::uint32_t pixel, std::uint8_t absent) const {
    if (maximum == 0) return absent;
    return static_cast<std::uint8_t>(std::uint64_t((pixel & mask) >> shift) * 255 / maximum);
  }
};

struct Header {
  std::uint32_t pixelOffset = 0;
  int width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kUncompressed;
  std::uint32_t coloursUsed = 0;
  std::array<Field, 4> fields{};  // red, green, blue, alpha
  bool core = false;              // 3-byte palette entries
};

struct Failure {
  DecodeError error;
  std::string detail;
};

// Reads one BMP front to back in a single pass. decode reads the headers and masks, checks the
// size limits, reads the palette, skips to the pixel data and then feeds each decoded row to the
// shrinking writer. The stream only moves forward, so these steps must stay in file order.
class BmpReader {
 public:
  // The options are kept by reference and must outlive the reader.
  BmpReader(const EncodedInput& input, const DecodeOptions& options) : stream_(input), options_(options) {
    summary_.decoder = "built-in BMP reader";
  }

  DecodeResult decode() {
    if (auto failure = readHeader()) return fail(*failure);
    summary_.storedWidth = header_.width;
    summary_.storedHeight = header_.height;
    // Checked before the palette and the row buffer exist, so a refused size allocates nothing
    // more.
    if (exceedsSourceLimits(header_.width, header_.height, options_)) {
      return fail({DecodeError::tooLarge, bombDetail(header_.width, header_.height)});
    }
    if (auto failure = readPalette()) return fail(*failure);
    // The headers, masks and palette must all end at or before the stated pixel offset. A stream
    // already past it means they overlap the pixels, and a failed skip means the file ends first.
    if (stream_.position() > header_.pixelOffset || !stream_.skip(header_.pixelOffset - stream_.position())) {
      return fail({DecodeError::corrupt, "the pixel data is not where the header says"});
    }
    summary_.source = "the whole picture";
    // The plan is given orientation 1, and the writer is told whether rows arrive top first or
    // bottom first.
    writer_.emplace(header_.width, header_.height, planDecode(header_.width, header_.height, 1, options_),
                    header_.topDown ? RowOrder::topDown : RowOrder::bottomUp);
    // One RGBA row, reused for every row; readHeader has made the width positive.
    rgba_.assign(std::size_t(header_.width) * 4, 0);
    const bool runLength = header_.compression == kRunLength8 || header_.compression == kRunLength4;
    if (auto failure = runLength ? readRunLengthRows() : readRows()) return fail(*failure);
    return DecodeResult::success(writer_->finish(), ImageFormat::bmp, summary_);
  }

 private:
  DecodeResult fail(const Failure& failure) {
    return DecodeResult::failure(failure.error, failure.detail, ImageFormat::bmp, summary_);
  }

  // Reads the 14-byte file header plus the 4-byte length of the info header, then the rest of the
  // info header into `info` at offset 4, so info[n] is byte n of the info header whatever its
  // length. Lengths outside 12..124 are refused, which also keeps the read inside the array.
  std::optional<Failure> readHeader() {
    std::uint8_t fileHeader[18];
    if (!stream_.read(fileHeader, sizeof fileHeader)) return Failure{DecodeError::corrupt, "the file ends in its header"};
    header_.pixelOffset = little32(fileHeader + 10);
    const std::uint32_t infoLength = little32(fileHeader + 14);
    if (infoLength < 12 || infoLength > 124) return Failure{DecodeError::corrupt, "unknown header"};
    std::array<std::uint8_t, 124> info{};
    if (!stream_.read(info.data() + 4, infoLength - 4)) return Failure{DecodeError::corrupt, "the file ends in its header"};
    std::int64_t height = 0;
    // The 12-byte core header stores unsigned 16-bit sides and no compression, so such a picture
    // is never top down.
    if (infoLength == 12) {
      header_.core = true;
      header_.width = little16(&info[4]);
      height = little16(&info[6]);
      header_.bitCount = little16(&info[10]);
    } else {
      // Longer headers store signed 32-bit sides. The height goes through 64 bits so negating the
      // smallest 32-bit value cannot overflow: -(-2147483648) is 2147483648, which the check below
      // refuses.
      header_.width = static_cast<std::int32_t>(little32(&info[4]));
      height = static_cast<std::int32_t>(little32(&info[8]));
      header_.bitCount = little16(&info[14]);
      if (infoLength >= 20) header_.compression = little32(&info[16]);
      if (infoLength >= 36) header_.coloursUsed = little32(&info[32]);
    }
    header_.topDown = height < 0;
    if (height < 0) height = -height;
    if (header_.width <= 0 || height <= 0 || height > std::numeric_limits<int>::max()) {
      return Failure{DecodeError::corrupt, "the picture has no pixels"};
    }
    header_.height = static_cast<int>(height);
    // OS/2's 64-byte header numbers its own compressions 3 and 4 (Huffman, 24-bit run length).
    if (infoLength == 64 && header_.compression >= kBitFields) {
      return Failure{DecodeError::unsupported, "OS/2 compressed bitmap"};
    }
    return readMasks(info, infoLength);
  }

  // Checks that bit depth and compression fit together, then sets the four channel fields. Run
  // length needs its matching palette depth and bottom-up rows, and bit fields need 16 or 32 bits.
  std::optional<Failure> readMasks(const std::array<std::uint8_t, 124>& info, std::uint32_t infoLength) {
    const int bits = header_.bitCount;
    const std::uint32_t compression = header_.compression;
    const bool palette = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (compression == kRunLength8 && bits != 8) return Failure{DecodeError::corrupt, "8-bit run length needs 8 bits"};
    if (compression == kRunLength4 && bits != 4) return Failure{DecodeError::corrupt, "4-bit run length needs 4 bits"};
    if ((compression == kRunLength8 || compression == kRunLength4) && header_.topDown) {
      return Failure{DecodeError::corrupt, "run-length bitmaps are stored bottom up"};
    }
    if (compression != kUncompressed && compression != kRunLength8 && compression != kRunLength4 &&
        compression != kBitFields && compression != kAlphaBitFields) {
      return Failure{DecodeError::unsupported, "compression " + std::to_string(compression)};
    }
    if (!palette && bits != 16 && bits != 24 && bits != 32) {
      return Failure{DecodeError::unsupported, std::to_string(bits) + " bits a pixel"};
    }
    const bool masked = compression == kBitFields || compression == kAlphaBitFields;
    if (masked && bits != 16 && bits != 32) return Failure{DecodeError::corrupt, "bit fields need 16 or 32 bits"};
    std::array<std::uint32_t, 4> masks{};
    if (masked) {
      const int count = compression == kAlphaBitFields ? 4 : 3;
      // The masks sit in the info header at bytes 40, 44, 48 (and 52 for alpha) when it is long
      // enough. Otherwise they follow the header in the stream, and reading them here moves the
      // stream past them before the palette.
      if (infoLength >= 40 + 4 * std::uint32_t(count)) {
        for (int index = 0; index < count; ++index) masks[std::size_t(index)] = little32(&info[40 + 4 * std::size_t(index)]);
      } else {
        std::uint8_t extra[16];
        if (!stream_.read(extra, std::size_t(4 * count))) return Failure{DecodeError::corrupt, "the file ends in its masks"};
        for (int index = 0; index < count; ++index) masks[std::size_t(index)] = little32(extra + 4 * index);
      }
      // Version 4 and 5 headers carry the alpha mask whatever the compression says.
      if (infoLength >= 56 && compression == kBitFields) masks[3] = little32(&info[52]);
    } else if (bits == 16) {
      // Without bit fields, 16-bit pixels hold 5 bits each of red, green and blue, and the top bit
      // is unused.
      masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (bits == 32) {
      masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // the fourth byte is padding, not alpha
    }
    // A zero mask, as for alpha here, yields a field that reads as absent.
    for (std::size_t index = 0; index < 4; ++index) header_.fields[index] = Field::of(masks[index]);
    return std::nullopt;
  }

  // Only palette depths have a palette. With no count in the header there are 1 << bits entries,
  // and a stated count is capped at 256: 8 bits with no count reads 256 entries, and a count of
  // 1000 also reads 256.
  std::optional<Failure> readPalette() {
    const int bits = header_.bitCount;
    if (bits > 8) return std::nullopt;
    const std::uint32_t entries = header_.coloursUsed == 0 ? (1u << bits) : std::min<std::uint32_t>(header_.coloursUsed, 256);
    const std::size_t entryBytes = header_.core ? 3 : 4;
    palette_.assign(256, 0xFF000000);  // indices past the palette are black
    std::array<std::uint8_t, 4> entry{};
    for (std::uint32_t index = 0; index < entries; ++index) {
      if (!stream_.read(entry.data(), entryBytes)) return Failure{DecodeError::corrupt, "the file ends in its palette"};
      // Entries are stored blue, green, red, then one unused byte unless the header is core. Each
      // becomes an opaque RGBA word with red in the low byte.
      palette_[index] = 0xFF000000 | std::uint32_t(entry[2]) | std::uint32_t(entry[1]) << 8 | std::uint32_t(entry[0]) << 16;
    }
    return std::nullopt;
  }

  // Splits an RGBA word (red in the low byte) into the row buffer at column x, which must be below
  // the width.
  void setPixel(int x, std::uint32_t rgbaWord) {
    std::uint8_t* pixel = &rgba_[std::size_t(x) * 4];
    pixel[0] = std::uint8_t(rgbaWord), pixel[1] = std::uint8_t(rgbaWord >> 8), pixel[2] = std::uint8_t(rgbaWord >> 16);
    pixel[3] = std::uint8_t(rgbaWord >> 24);
  }

  std::optional<Failure> readRows() {
    const int bits = header_.bitCount;
    // Each row is padded to a multiple of four bytes: 3 pixels of 24 bits take (72 + 31) / 32 * 4
    // = 12 bytes, and 5 pixels of 1 bit take 4.
    const std::size_t stride = (std::size_t(header_.width) * std::size_t(bits) + 31) / 32 * 4;
    std::vector<std::uint8_t> row(stride);
    const auto& [red, green, blue, alpha] = header_.fields;
    for (int y = 0; y < header_.height; ++y) {
      if (!stream_.read(row.data(), stride)) return Failure{DecodeError::corrupt, "the file ends after " + std::to_string(y) + " rows"};
      for (int x = 0; x < header_.width; ++x) {
        const std::uint8_t* at = row.data() + std::size_t(x) * std::size_t(bits) / 8;
        std::uint32_t colour = 0;
        if (bits <= 8) {
          // Sub-byte pixels are packed from the high bits down. At 4 bits, x = 0 uses shift 4 and
          // x = 1 uses shift 0; at 1 bit, x = 3 uses shift 4. The masked index is below 256, so
          // the 256-entry palette covers it.
          const int shift = 8 - bits - (x * bits) % 8;
          colour = palette_[(at[0] >> shift) & ((1u << bits) - 1)];
        } else if (bits == 24) {
          // 24-bit pixels are stored blue, green, red and are opaque.
          colour = 0xFF000000 | std::uint32_t(at[2]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[0]) << 16;
        } else {
          const std::uint32_t value = bits == 16 ? little16(at) : little32(at);
          // A missing colour channel reads 0 and a missing alpha reads 255, so plain 16 and 32-bit
          // pixels come out opaque.
          colour = std::uint32_t(red.read(value, 0)) | std::uint32_t(green.read(value, 0)) << 8 |
                   std::uint32_t(blue.read(value, 0)) << 16 | std::uint32_t(alpha.read(value, 255)) << 24;
        }
        setPixel(x, colour);
      }
      writer_->addRow(rgba_.data(), RowLayout::rgba);
    }
    return std::nullopt;
  }

  // Run-length rows: pixels a run skips (by a jump or an early row end) are clear.
  std::optional<Failure> readRunLengthRows() {
    // Reads byte pairs. A non-zero first byte repeats the second byte's colour that many times. A
    // zero first byte is followed by 0 (end of row), 1 (end of picture), 2 (a jump given by two
    // more bytes) or n >= 3 (n literal pixels).
    const bool fourBit = header_.compression == kRunLength4;
    const auto truncated = [] { return Failure{DecodeError::corrupt, "the run-length data ends early"}; };
    // Cleared to all-zero RGBA, so pixels never drawn come out transparent.
    std::fill(rgba_.begin(), rgba_.end(), 0);
    int x = 0, y = 0;
    // Hands the current row to the writer and starts the next one cleared at column 0.
    const auto endRow = [&] {
      writer_->addRow(rgba_.data(), RowLayout::rgba);
      std::fill(rgba_.begin(), rgba_.end(), 0);
      x = 0;
      ++y;
    };
    // Pixels past the right edge are counted but dropped, so a run that overruns the row cannot
    // write outside rgba_.
    const auto put = [&](int index) {
      if (x < header_.width) setPixel(x, palette_[std::size_t(index) & 0xFF]);
      ++x;
    };
    while (y < header_.height) {
      std::uint8_t pair[2];
      if (!stream_.read(pair, 2)) return truncated();
      if (pair[0] > 0) {
        // A 4-bit run alternates the high and low nibble: (5, 0x12) puts 1, 2, 1, 2, 1.
        for (int count = 0; count < pair[0]; ++count) put(fourBit ? (count % 2 == 0 ? pair[1] >> 4 : pair[1] & 15) : pair[1]);
        continue;
      }
      if (pair[1] == 0) {
        endRow();
      } else if (pair[1] == 1) {
        // Rows not yet reached are sent clear by the loop that follows.
        break;  // end of the bitmap
      } else if (pair[1] == 2) {
        std::uint8_t jump[2];
        if (!stream_.read(jump, 2)) return truncated();
        // Moves down jump[1] rows, sending each finished row as drawn so far and keeping the
        // column, then moves right by jump[0]. At x = 3, a jump of (2, 1) sends the row and
        // continues at x = 5 on the next one. The loop stops at the last row, so a jump past the
        // bottom sends no extra rows.
        for (int down = 0; down < jump[1] && y < header_.height; ++down) {
          const int column = x;
          endRow();
          x = column;
        }
        x += jump[0];
      } else {
        const int count = pair[1];
        // Literal pixels take count bytes, or half that rounded up at 4 bits, padded to an even
        // length: 5 pixels at 4 bits read 3 bytes plus one pad byte. At most 255 pixels need 256
        // bytes, which fits `literal`.
        const std::size_t bytes = fourBit ? std::size_t(count + 1) / 2 : std::size_t(count);
        std::array<std::uint8_t, 256> literal{};
        if (!stream_.read(literal.data(), (bytes + 1) / 2 * 2)) return truncated();  // padded to 16 bits
        for (int index = 0; index < count; ++index) {
          put(fourBit ? (index % 2 == 0 ? literal[std::size_t(index / 2)] >> 4 : literal[std::size_t(index / 2)] & 15)
                      : literal[std::size_t(index)]);
        }
      }
    }
    while (y < header_.height) endRow();
    return std::nullopt;
  }

  ByteStream stream_;
  const DecodeOptions& options_;
  DecodeSummary summary_;
  Header header_;
  std::vector<std::uint32_t> palette_;  // as RGBA words: red in the low byte
  std::vector<std::uint8_t> rgba_;      // one row
  // Built only once the header has given the picture's size.
  std::optional<ShrinkingWriter> writer_;
};

}  // namespace

// The reader is placed on the heap; it holds the stream's 64 KiB buffer.
DecodeResult decodeBmp(const EncodedInput& input, const DecodeOptions& options) {
  auto reader = std::make_unique<BmpReader>(input, options);
  return reader->decode();
}

}  // namespace purrcast::images
