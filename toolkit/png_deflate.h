#pragma once
// A zlib stream made for filtered PNG rows, built for speed rather than the last byte. Each block
// is Huffman-coded with codes fitted to a sample of its bytes, and the one kind of match it looks
// for is a run of repeated pixels (a distance of 4 bytes): flat fills, long gradients and
// transparent corners, which filtering turns into runs, cost a few bits per 258 bytes. Any
// inflater reads the result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/png_rows.h"

namespace purrcast::ui::png {

class DeflateWriter {
 public:
  // Starts a new stream (a writer is kept for many images).
  void begin(Kernels kernels);

  // The most bytes addBlock() writes for a block of `size` bytes.
  static std::size_t bound(std::size_t size);

  // Compresses the next block of the stream into `out` and returns the whole bytes written; a
  // partial last byte is held back for the next block (after the last block everything is out,
  // the checksum included). `data` must be readable from data - 4: the end of the previous block,
  // or anything for the first.
  std::size_t addBlock(const std::uint8_t* data, std::size_t size, bool last, std::uint8_t* out);

 private:
  struct Code {
    std::uint16_t bits;  // bit-reversed, as the stream takes them
    std::uint16_t length;
  };

  void findRuns(const std::uint8_t* data, std::size_t size);
  void buildCodes(const std::uint8_t* data, std::size_t size);
  void writeHeader(bool last);
  void writeTokens(const std::uint8_t* data, std::size_t size);
  void writeLiterals(const std::uint8_t* data, std::size_t from, std::size_t to);
  void writeRun(std::size_t length);
  void putBits(std::uint64_t value, unsigned count);

  Kernels kernels_ = Kernels::best;
  bool started_ = false;
  std::uint32_t adler_ = 1;
  std::vector<std::uint64_t> repeats_;    // byte i equals byte i - 4
  std::vector<std::uint64_t> runStarts_;  // a run long enough to be a match starts here
  Code codes_[286] = {};                  // literals, end of block, lengths
  // Two literals at once: the code of byte a then byte b at [a | b << 8], as bits | length << 27.
  std::vector<std::uint32_t> pairCodes_;
  // A whole match of each length 3...258 (length code, its extra bits, the distance code), as
  // bits | length << 24.
  std::uint32_t matchCodes_[259] = {};
  std::uint8_t* out_ = nullptr;
  std::uint64_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
};

}  // namespace purrcast::ui::png
