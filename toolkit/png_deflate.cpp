#include "toolkit/png_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace purrcast::ui::png {
namespace {

constexpr int kEndOfBlock = 256;
constexpr int kSymbols = 286;  // literals, end of block, 29 lengths
// Literal and length codes are at most 11 bits (a little worse than deflate's 15) so that five
// literals fit the 64-bit bit buffer between flushes.
constexpr unsigned kLongestCode = 11;
constexpr int kLiteralsPerFlush = 5;
// Runs shorter than this stay literals: a match costs about as much as a dozen literals.
constexpr std::size_t kShortestRun = 16;
// The codes are fitted to one stripe in every kSampleStride bytes.
constexpr std::size_t kSampleStripe = 4096;
constexpr std::size_t kSampleStride = 4 * kSampleStripe;
// A match's distance is always one pixel: distance code 3, a one-bit code (code 0 keeps the
// distance code complete, which strict inflaters want).
constexpr int kDistanceCodes = 4;
constexpr std::uint8_t kDistanceLengths[kDistanceCodes] = {1, 0, 0, 1};
constexpr std::uint16_t kRunDistanceBits = 1;  // code 3's code, "1"

struct LengthSymbol {
  std::uint16_t symbol = 0;
  std::uint8_t extraBits = 0;
  std::uint16_t extra = 0;
};

// Deflate's length symbols 257...285 for match lengths 3...258.
const std::array<LengthSymbol, 259>& lengthSymbols() {
  static const std::array<LengthSymbol, 259> table = [] {
    constexpr std::uint16_t kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr std::uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    std::array<LengthSymbol, 259> result{};
    for (int symbol = 0; symbol < 29; ++symbol) {
      const int end = symbol + 1 < 29 ? kBase[symbol + 1] : 259;
      for (int length = kBase[symbol]; length < end && length <= 258; ++length) {
        result[static_cast<std::size_t>(length)] = {static_cast<std::uint16_t>(257 + symbol), kExtra[symbol],
                                                    static_cast<std::uint16_t>(length - kBase[symbol])};
      }
    }
    return result;
  }();
  return table;
}

// Code lengths of a length-limited Huffman code for the counts, complete (the lengths' Kraft sum
// is exactly 1, which inflaters require). Every symbol with a count gets a code; at least two do.
void huffmanLengths(const std::uint32_t* counts, int symbols, unsigned limit, std::uint8_t* lengths) {
  std::vector<int> leaves;
  std::vector<std::uint64_t> weight;
  for (int s = 0; s < symbols; ++s) {
    lengths[s] = 0;
    if (counts[s] > 0) leaves.push_back(s);
  }
  for (int s = 0; leaves.size() < 2 && s < symbols; ++s) {
    if (counts[s] == 0) leaves.push_back(s);
  }
  auto weightOf = [counts](int s) { return std::max<std::uint64_t>(counts[s], 1); };
  std::sort(leaves.begin(), leaves.end(),
            [&](int a, int b) { return weightOf(a) != weightOf(b) ? weightOf(a) < weightOf(b) : a < b; });
  // Two queues: the leaves in order of weight, and the merged nodes, which come out in order.
  const std::size_t count = leaves.size();
  weight.resize(2 * count - 1);
  std::vector<std::size_t> parent(2 * count - 1, 0);
  for (std::size_t k = 0; k < count; ++k) weight[k] = weightOf(leaves[k]);
  std::size_t nextLeaf = 0, nextMerged = count;
  auto lightest = [&](std::size_t made) {
    if (nextLeaf < count && (nextMerged >= made || weight[nextLeaf] <= weight[nextMerged])) return nextLeaf++;
    return nextMerged++;
  };
  for (std::size_t made = count; made < 2 * count - 1; ++made) {
    const std::size_t x = lightest(made);
    const std::size_t y = lightest(made);
    weight[made] = weight[x] + weight[y];
    parent[x] = parent[y] = made;
  }
  std::vector<unsigned> depth(2 * count - 1, 0);
  std::array<unsigned, 64> lengthCount{};
  for (std::size_t k = 2 * count - 1; k-- > 0;) {
    if (k != 2 * count - 2) depth[k] = depth[parent[k]] + 1;
    if (k < count) ++lengthCount[std::min(depth[k], limit)];
  }
  // Codes cut to the limit overfill the code space: lengthen the longest codes under the limit
  // until it fits, then shorten codes while it stays within (in units of 2^-limit).
  const std::uint64_t space = std::uint64_t{1} << limit;
  std::uint64_t used = 0;
  for (unsigned length = 1; length <= limit; ++length)
    used += std::uint64_t{lengthCount[length]} << (limit - length);
  while (used > space) {
    unsigned length = limit - 1;
    while (lengthCount[length] == 0) --length;
    --lengthCount[length];
    ++lengthCount[length + 1];
    used -= std::uint64_t{1} << (limit - length - 1);
  }
  while (used < space) {
    for (unsigned length = limit; length >= 2; --length) {
      if (lengthCount[length] > 0 && used + (std::uint64_t{1} << (limit - length)) <= space) {
        --lengthCount[length];
        ++lengthCount[length - 1];
        used += std::uint64_t{1} << (limit - length);
        break;
      }
    }
  }
  // The longest codes to the lightest leaves.
  std::size_t k = 0;
  for (unsigned length = limit; length >= 1; --length) {
    for (unsigned n = 0; n < lengthCount[length]; ++n)
      lengths[leaves[k++]] = static_cast<std::uint8_t>(length);
  }
}

std::uint16_t reversed(std::uint32_t code, unsigned length) {
  std::uint32_t result = 0;
  for (unsigned i = 0; i < length; ++i) result |= ((code >> i) & 1u) << (length - 1 - i);
  return static_cast<std::uint16_t>(result);
}

// Canonical codes for the lengths, bit-reversed.
template <typename CodeType>
void canonicalCodes(const std::uint8_t* lengths, int symbols, CodeType* codes) {
  std::array<std::uint32_t, 17> perLength{};
  for (int s = 0; s < symbols; ++s) ++perLength[lengths[s]];
  perLength[0] = 0;
  std::array<std::uint32_t, 17> next{};
  std::uint32_t code = 0;
  for (int length = 1; length <= 16; ++length) {
    code = (code + perLength[static_cast<std::size_t>(length - 1)]) << 1;
    next[static_cast<std::size_t>(length)] = code;
  }
  for (int s = 0; s < symbols; ++s) {
    const unsigned length = lengths[s];
    codes[s].length = static_cast<std::uint16_t>(length);
    codes[s].bits = length > 0 ? reversed(next[length]++, length) : 0;
  }
}

std::size_t nextSet(const std::uint64_t* bits, std::size_t from, std::size_t limit) {
  std::size_t word = from / 64;
  std::uint64_t current = bits[word] & (~std::uint64_t{0} << (from % 64));
  while (current == 0) {
    if (++word * 64 >= limit) return limit;
    current = bits[word];
  }
  return std::min(limit, word * 64 + static_cast<std::size_t>(__builtin_ctzll(current)));
}

std::size_t nextClear(const std::uint64_t* bits, std::size_t from, std::size_t limit) {
  std::size_t word = from / 64;
  std::uint64_t current = ~bits[word] & (~std::uint64_t{0} << (from % 64));
  while (current == 0) {
    if (++word * 64 >= limit) return limit;
    current = ~bits[word];
  }
  return std::min(limit, word * 64 + static_cast<std::size_t>(__builtin_ctzll(current)));
}

// Splits a run into matches of 3...258 bytes.
template <typename Match>
void forEachMatch(std::size_t length, Match&& match) {
  while (length > 0) {
    std::size_t take = std::min<std::size_t>(length, 258);
    if (length - take > 0 && length - take < 3) take = length - 3;
    match(take);
    length -= take;
  }
}

// Visits the block as literal stretches and runs, in order: runs from runStarts to where the
// repeats end.
template <typename Literals, typename Run>
void forEachToken(const std::uint64_t* repeats, const std::uint64_t* runStarts, std::size_t from,
                  std::size_t to, Literals&& literals, Run&& run) {
  std::size_t i = from;
  while (i < to) {
    const std::size_t start = nextSet(runStarts, i, to);
    if (start > i) literals(i, start);
    if (start >= to) break;
    const std::size_t end = nextClear(repeats, start, to);
    run(end - start);
    i = end;
  }
}

inline __attribute__((always_inline)) void makePairCodesLoop(const std::uint32_t* bits,
                                                             const std::uint32_t* lengths,
                                                             std::uint32_t* pairs) {
  for (int second = 0; second < 256; ++second) {
    std::uint32_t* row = pairs + 256 * second;
    for (int first = 0; first < 256; ++first) {
      row[first] =
          (bits[first] | (bits[second] << lengths[first])) | ((lengths[first] + lengths[second]) << 27);
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop with AVX2's per-lane shifts, which the vectoriser then uses.
__attribute__((target("avx2"))) void makePairCodesAvx2(const std::uint32_t* bits,
                                                       const std::uint32_t* lengths, std::uint32_t* pairs) {
  makePairCodesLoop(bits, lengths, pairs);
}
#endif

void makePairCodes(const std::uint32_t* bits, const std::uint32_t* lengths, std::uint32_t* pairs,
                   Kernels kernels) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernels == Kernels::best && processorHasVectorKernels()) {
    makePairCodesAvx2(bits, lengths, pairs);
    return;
  }
#endif
  makePairCodesLoop(bits, lengths, pairs);
}

}  // namespace

void DeflateWriter::begin(Kernels kernels) {
  kernels_ = kernels;
  started_ = false;
  adler_ = 1;
  bitBuffer_ = 0;
  bitCount_ = 0;
}

std::size_t DeflateWriter::bound(std::size_t size) {
  // Literals take at most kLongestCode bits a byte, runs far fewer; the header a few hundred bytes.
  return size * kLongestCode / 8 + 1024;
}

void DeflateWriter::putBits(std::uint64_t value, unsigned count) {
  bitBuffer_ |= value << bitCount_;
  bitCount_ += count;
  std::memcpy(out_, &bitBuffer_, 8);
  out_ += bitCount_ / 8;
  bitBuffer_ = bitCount_ >= 8 ? bitBuffer_ >> (bitCount_ & ~7u) : bitBuffer_;
  bitCount_ &= 7;
}

void DeflateWriter::findRuns(const std::uint8_t* data, std::size_t size) {
  const std::size_t words = size / 64 + 2;
  repeats_.assign(words, 0);
  markRepeats(data, size, repeats_.data(), kernels_);
  // Nothing precedes the stream's first bytes.
  if (!started_) repeats_[0] &= ~std::uint64_t{0xF};
  // A bit stays set where kShortestRun repeats start: halving steps of shifted ANDs.
  runStarts_ = repeats_;
  for (unsigned shift = 1; shift < kShortestRun; shift *= 2) {
    for (std::size_t w = 0; w + 1 < words; ++w) {
      runStarts_[w] &= (runStarts_[w] >> shift) | (runStarts_[w + 1] << (64 - shift));
    }
  }
}

void DeflateWriter::buildCodes(const std::uint8_t* data, std::size_t size) {
  // Four tables counted in turn, so that repeated bytes do not wait on one counter.
  std::array<std::array<std::uint32_t, kSymbols>, 4> tables{};
  const auto& lengths = lengthSymbols();
  for (std::size_t stripe = 0; stripe < size; stripe += kSampleStride) {
    forEachToken(
        repeats_.data(), runStarts_.data(), stripe, std::min(size, stripe + kSampleStripe),
        [&](std::size_t from, std::size_t to) {
          std::size_t i = from;
          for (; i + 4 <= to; i += 4) {
            for (std::size_t k = 0; k < 4; ++k) ++tables[k][data[i + k]];
          }
          for (; i < to; ++i) ++tables[0][data[i]];
        },
        [&](std::size_t length) {
          forEachMatch(length, [&](std::size_t take) { ++tables[0][lengths[take].symbol]; });
        });
  }
  std::array<std::uint32_t, kSymbols> counts{};
  for (const auto& table : tables) {
    for (int s = 0; s < kSymbols; ++s)
      counts[static_cast<std::size_t>(s)] += table[static_cast<std::size_t>(s)];
  }
  // Every symbol gets a code: the sample may have missed some the block holds.
  for (auto& count : counts) ++count;
  std::uint8_t codeLengths[kSymbols];
  huffmanLengths(counts.data(), kSymbols, kLongestCode, codeLengths);
  canonicalCodes(codeLengths, kSymbols, codes_);
  std::uint32_t literalBits[256], literalLengths[256];
  for (int s = 0; s < 256; ++s) literalBits[s] = codes_[s].bits, literalLengths[s] = codes_[s].length;
  pairCodes_.resize(256 * 256);
  makePairCodes(literalBits, literalLengths, pairCodes_.data(), kernels_);
  for (std::size_t length = 3; length <= 258; ++length) {
    const LengthSymbol& symbol = lengths[length];
    const Code code = codes_[symbol.symbol];
    matchCodes_[length] = (code.bits | (std::uint32_t{symbol.extra} << code.length) |
                           (std::uint32_t{kRunDistanceBits} << (code.length + symbol.extraBits))) |
                          (std::uint32_t(code.length + symbol.extraBits + 1u) << 24);
  }
}

void DeflateWriter::writeHeader(bool last) {
  putBits(last ? 1 : 0, 1);
  putBits(2, 2);  // dynamic Huffman codes
  // The code lengths of both codes in one sequence, run-length coded with symbols 16, 17, 18.
  std::uint8_t all[kSymbols + kDistanceCodes];
  for (int s = 0; s < kSymbols; ++s) all[s] = static_cast<std::uint8_t>(codes_[s].length);
  std::memcpy(all + kSymbols, kDistanceLengths, kDistanceCodes);
  struct Token {
    std::uint8_t symbol, extra;
  };
  std::vector<Token> tokens;
  const int total = kSymbols + kDistanceCodes;
  for (int i = 0; i < total;) {
    int run = 1;
    while (i + run < total && all[i + run] == all[i]) ++run;
    i += run;
    const std::uint8_t value = all[i - run];
    if (value == 0) {
      for (; run >= 11; run -= std::min(run, 138))
        tokens.push_back({18, static_cast<std::uint8_t>(std::min(run, 138) - 11)});
      if (run >= 3) {
        tokens.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      tokens.push_back({value, 0});
      --run;
      for (; run >= 3; run -= std::min(run, 6))
        tokens.push_back({16, static_cast<std::uint8_t>(std::min(run, 6) - 3)});
    }
    for (; run > 0; --run) tokens.push_back({value, 0});
  }
  std::uint32_t counts[19] = {};
  for (const Token& token : tokens) ++counts[token.symbol];
  std::uint8_t lengths[19];
  huffmanLengths(counts, 19, 7, lengths);
  Code codes[19];
  canonicalCodes(lengths, 19, codes);
  constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int sent = 19;
  while (sent > 4 && lengths[kOrder[sent - 1]] == 0) --sent;
  putBits(kSymbols - 257, 5);
  putBits(kDistanceCodes - 1, 5);
  putBits(static_cast<std::uint64_t>(sent - 4), 4);
  for (int k = 0; k < sent; ++k) putBits(lengths[kOrder[k]], 3);
  constexpr unsigned kExtraBits[3] = {2, 3, 7};
  for (const Token& token : tokens) {
    putBits(codes[token.symbol].bits, codes[token.symbol].length);
    if (token.symbol >= 16) putBits(token.extra, kExtraBits[token.symbol - 16]);
  }
}

void DeflateWriter::writeLiterals(const std::uint8_t* data, std::size_t from, std::size_t to) {
  // Registers rather than members in the hot loop.
  std::uint64_t buffer = bitBuffer_;
  unsigned count = bitCount_;
  std::uint8_t* out = out_;
  auto flush = [&] {
    std::memcpy(out, &buffer, 8);
    out += count / 8;
    buffer = count >= 8 ? buffer >> (count & ~7u) : buffer;
    count &= 7;
  };
  const std::uint32_t* pairs = pairCodes_.data();
  auto putPair = [&](std::size_t at) {
    std::uint16_t both;
    std::memcpy(&both, data + at, 2);  // little-endian: the first byte low
    const std::uint32_t code = pairs[both];
    buffer |= std::uint64_t{code & 0x7FFFFFFu} << count;
    count += code >> 27;
  };
  for (; from + kLiteralsPerFlush <= to; from += kLiteralsPerFlush) {
    putPair(from);
    putPair(from + 2);
    const Code code = codes_[data[from + 4]];
    buffer |= std::uint64_t{code.bits} << count;
    count += code.length;
    flush();
  }
  for (; from < to; ++from) {
    const Code code = codes_[data[from]];
    buffer |= std::uint64_t{code.bits} << count;
    count += code.length;
  }
  flush();
  bitBuffer_ = buffer;
  bitCount_ = count;
  out_ = out;
}

void DeflateWriter::writeRun(std::size_t length) {
  forEachMatch(length,
               [&](std::size_t take) { putBits(matchCodes_[take] & 0xFFFFFFu, matchCodes_[take] >> 24); });
}

void DeflateWriter::writeTokens(const std::uint8_t* data, std::size_t size) {
  forEachToken(
      repeats_.data(), runStarts_.data(), 0, size,
      [&](std::size_t from, std::size_t to) { writeLiterals(data, from, to); },
      [&](std::size_t length) { writeRun(length); });
  putBits(codes_[kEndOfBlock].bits, codes_[kEndOfBlock].length);
}

std::size_t DeflateWriter::addBlock(const std::uint8_t* data, std::size_t size, bool last,
                                    std::uint8_t* out) {
  out_ = out;
  if (!started_) {
    putBits(0x78, 8);  // deflate, 32 KB window
    putBits(0x01, 8);  // no dictionary, fastest level; the header's check
  }
  findRuns(data, size);
  buildCodes(data, size);
  writeHeader(last);
  writeTokens(data, size);
  started_ = true;
  adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, data, size));
  if (last) {
    if (bitCount_ > 0) putBits(0, 8 - bitCount_);
    for (int shift = 24; shift >= 0; shift -= 8) putBits((adler_ >> shift) & 0xFF, 8);
  }
  return static_cast<std::size_t>(out_ - out);
}

}  // namespace purrcast::ui::png
