/*
 * Turns premultiplied ARGB bitmap rows into PNG filtered rows, and marks bytes that repeat the
 * byte one pixel back for the deflate writer. RowFilter owns two zero-padded row buffers. Each
 * filter() call converts row y to straight RGBA in current_, scores Sub, Up, Average and Paeth on
 * the same sampled bytes (see scored()), and writes the filter byte and residues to out. It then
 * swaps the buffers so the row just converted serves as the row above. Rows must therefore be
 * filtered in order from 0, since the above buffer starts as zeros. The AVX2 or portable path is
 * chosen once per RowFilter, from Kernels and a cached CPU check.
 */
#include "toolkit/png_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PURRCAST_PNG_AVX2 1
#endif

namespace purrcast::ui::png {
namespace {

// Zero bytes before each row, never written, so that a and c at i < 4 read 0 as PNG defines for
// the left edge.
constexpr std::size_t kPad = 4;  // the zero pixel left of each row

// Premultiplied to straight alpha, rounding to nearest.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  if (alpha == 255) return static_cast<std::uint8_t>(channel);
  // Rounds to nearest: channel 100, alpha 128 gives (25500 + 64) / 128 = 199. A channel above its
  // alpha would exceed 255, hence the clamp.
  const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// Writes only pixels [from, to), so the vector path can hand mixed blocks and tails here.
void straightPixels(const std::uint32_t* in, int from, int to, std::uint8_t* out) {
  for (int x = from; x < to; ++x) {
    const std::uint32_t p = in[x];
    const std::uint32_t a = p >> 24;
    std::uint8_t* pixel = out + 4 * static_cast<std::size_t>(x);
    pixel[0] = unpremultiply((p >> 16) & 0xFF, a);
    pixel[1] = unpremultiply((p >> 8) & 0xFF, a);
    pixel[2] = unpremultiply(p & 0xFF, a);
    pixel[3] = static_cast<std::uint8_t>(a);
  }
}

enum Filter : std::uint8_t { kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// pa, pb and pc are the distances of a + b - c from a, b and c. Ties prefer a, then b. Example: a
// 10, b 20, c 15 gives 5, 5, 0, so c.
std::uint8_t paethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(b - c + a - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Residue of byte i under a filter; x, b at i, a, c four bytes before (one pixel).
std::uint8_t residue(Filter filter, const std::uint8_t* x, const std::uint8_t* b, std::size_t i) {
  // For the first row, b is the zeroed buffer; for i < 4, a and c come from the pad.
  const int a = x[i - 4], c = b[i - 4];
  switch (filter) {
    case kSub:
      return static_cast<std::uint8_t>(x[i] - a);
    case kUp:
      return static_cast<std::uint8_t>(x[i] - b[i]);
    case kAverage:
      return static_cast<std::uint8_t>(x[i] - ((a + b[i]) >> 1));
    case kPaeth:
      return static_cast<std::uint8_t>(x[i] - paethPredictor(a, b[i], c));
  }
  // Reached by no Filter value listed; returns the byte unfiltered.
  return x[i];
}

// A residue's cost estimate: its distance from 0 as a signed byte.
unsigned magnitude(std::uint8_t value) { return value < 128 ? value : 256u - value; }

// The filter with the smallest sum of magnitudes; ties go to the cheaper filter to decode.
Filter choose(const unsigned sums[4]) {
  // Strict < keeps the earlier filter on a tie, in the order Sub, Up, Average, Paeth. Example:
  // sums {50, 50, 40, 40} pick Average.
  int best = 0;
  for (int f = 1; f < 4; ++f) {
    if (sums[f] < sums[best]) best = f;
  }
  return static_cast<Filter>(best + 1);
}

void writeFiltered(Filter filter, const std::uint8_t* x, const std::uint8_t* b, std::size_t from,
                   std::size_t to, std::uint8_t* out) {
  for (std::size_t i = from; i < to; ++i) out[i] = residue(filter, x, b, i);
}

// The bytes a filter is judged by: every other 32 of the whole 32-byte groups (the vector kernel's
// step), or every byte of a row shorter than 32.
bool scored(std::size_t i, std::size_t size) {
  // Example: size 100 has whole 96, so bytes 0–31 and 64–95 are scored, and 32–63 and 96–99 are
  // not. Size 20 scores all 20.
  const std::size_t whole = size / 32 * 32;
  return whole == 0 || (i < whole && i % 64 < 32);
}

void filterPortable(const std::uint8_t* x, const std::uint8_t* b, std::size_t size, std::uint8_t* out) {
  unsigned sums[4] = {};
  for (std::size_t i = 0; i < size; ++i) {
    if (!scored(i, size)) continue;
    for (int f = 0; f < 4; ++f) sums[f] += magnitude(residue(static_cast<Filter>(f + 1), x, b, i));
  }
  const Filter filter = choose(sums);
  // Filter type byte first; residues follow, so out needs size + 1 bytes.
  out[0] = filter;
  writeFiltered(filter, x, b, 0, size, out + 1);
}

#ifdef PURRCAST_PNG_AVX2

#define PURRCAST_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

__attribute__((target("avx2"))) void straightPixelsAvx2(const std::uint32_t* in, int width,
                                                        std::uint8_t* out) {
  // BGRA in memory (little-endian ARGB words) to RGBA.
  const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6,
                                        5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  // Used to find opaque lanes; together with the zero test it settles which blocks skip division.
  const __m256i opaqueAlpha = _mm256_set1_epi32(255);
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i alpha = _mm256_srli_epi32(pixels, 24);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, opaqueAlpha);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    // A movemask of -1 means all 32 bytes matched, that is, each of the 8 pixels has alpha 0 or
    // 255.
    if (_mm256_movemask_epi8(_mm256_or_si256(opaque, clear)) == -1) {
      // Opaque pixels only change byte order and clear ones are all zero: no division.
      const __m256i rgba = _mm256_and_si256(_mm256_shuffle_epi8(pixels, swap), opaque);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * static_cast<std::size_t>(x)), rgba);
    } else {
      // Any partly transparent pixel sends the whole group of 8 to the scalar path.
      straightPixels(in, x, x + 8, out);
    }
  }
  // The last width % 8 pixels.
  straightPixels(in, x, width, out);
}

// Paeth's predictor for 16 bytes widened to 16 bits.
PURRCAST_AVX2_INLINE __m256i paeth16(__m256i a, __m256i b, __m256i c) {
  // 16-bit lanes keep a + b - 2c, in -510...510, from overflowing.
  const __m256i bc = _mm256_sub_epi16(b, c);
  const __m256i ac = _mm256_sub_epi16(a, c);
  const __m256i pa = _mm256_abs_epi16(bc);
  const __m256i pb = _mm256_abs_epi16(ac);
  const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(bc, ac));
  // notA is the negation of the scalar test, so ties still choose a, then b, as in
  // paethPredictor().
  const __m256i notA = _mm256_or_si256(_mm256_cmpgt_epi16(pa, pb), _mm256_cmpgt_epi16(pa, pc));
  const __m256i notB = _mm256_cmpgt_epi16(pb, pc);
  const __m256i bOrC = _mm256_blendv_epi8(b, c, notB);
  return _mm256_blendv_epi8(a, bOrC, notA);
}

PURRCAST_AVX2_INLINE __m256i load32(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Residues of 32 bytes at x under one filter (b: the same bytes of the row above).
template <Filter filter>
PURRCAST_AVX2_INLINE __m256i residue32(const std::uint8_t* x, const std::uint8_t* b) {
  const __m256i vx = load32(x);
  // Up needs no left neighbour; the other filters read x - 4, in the pad for the first group.
  if constexpr (filter == kUp) return _mm256_sub_epi8(vx, load32(b));
  const __m256i va = load32(x - 4);
  if constexpr (filter == kSub) return _mm256_sub_epi8(vx, va);
  const __m256i vb = load32(b);
  if constexpr (filter == kAverage) {
    // floor((a + b) / 2): the rounding-up average less the carried low bit.
    return _mm256_sub_epi8(vx,
                           _mm256_sub_epi8(_mm256_avg_epu8(va, vb),
                                           _mm256_and_si256(_mm256_xor_si256(va, vb), _mm256_set1_epi8(1))));
  }
  const __m256i vc = load32(b - 4);
  const __m256i zero = _mm256_setzero_si256();
  // Unpack and packus both work inside each 128-bit lane, so packing low and high back restores
  // the original byte order.
  const __m256i low =
      paeth16(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero), _mm256_unpacklo_epi8(vc, zero));
  const __m256i high =
      paeth16(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero), _mm256_unpackhi_epi8(vc, zero));
  return _mm256_sub_epi8(vx, _mm256_packus_epi16(low, high));
}

template <Filter filter>
__attribute__((target("avx2"))) void writeResidues(const std::uint8_t* x, const std::uint8_t* b,
                                                   std::size_t whole, std::uint8_t* out) {
  // Only whole 32-byte groups; filterAvx2 writes the tail with writeFiltered().
  for (std::size_t i = 0; i < whole; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), residue32<filter>(x + i, b + i));
  }
}

PURRCAST_AVX2_INLINE __m256i magnitudeSums(__m256i residues) {
  // abs_epi8 of -128 is 0x80, read as 128 by the unsigned SAD, matching magnitude(). Each 64-bit
  // lane sums 8 bytes.
  return _mm256_sad_epu8(_mm256_abs_epi8(residues), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) unsigned horizontalSum(__m256i sums) {
  // Adds the two 128-bit halves, then the two 64-bit lanes.
  const __m128i folded = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si64(folded) + _mm_extract_epi64(folded, 1));
}

__attribute__((target("avx2"))) void filterAvx2(const std::uint8_t* x, const std::uint8_t* b,
                                                std::size_t size, std::uint8_t* out) {
  const std::size_t whole = size / 32 * 32;
  __m256i sub = _mm256_setzero_si256(), up = sub, average = sub, paeth = sub;
  // Every other 32 bytes are enough to tell the filters apart, at half the cost (see scored()).
  for (std::size_t i = 0; i < whole; i += 64) {
    sub = _mm256_add_epi64(sub, magnitudeSums(residue32<kSub>(x + i, b + i)));
    up = _mm256_add_epi64(up, magnitudeSums(residue32<kUp>(x + i, b + i)));
    average = _mm256_add_epi64(average, magnitudeSums(residue32<kAverage>(x + i, b + i)));
    paeth = _mm256_add_epi64(paeth, magnitudeSums(residue32<kPaeth>(x + i, b + i)));
  }
  unsigned sums[4] = {horizontalSum(sub), horizontalSum(up), horizontalSum(average), horizontalSum(paeth)};
  // Rows under 32 bytes (width under 8) score every byte, as scored() does, so both paths choose
  // the same way.
  if (whole == 0) {
    for (std::size_t i = 0; i < size; ++i) {
      for (int f = 0; f < 4; ++f) sums[f] += magnitude(residue(static_cast<Filter>(f + 1), x, b, i));
    }
  }
  const Filter filter = choose(sums);
  out[0] = filter;
  switch (filter) {
    case kSub:
      writeResidues<kSub>(x, b, whole, out + 1);
      break;
    case kUp:
      writeResidues<kUp>(x, b, whole, out + 1);
      break;
    case kAverage:
      writeResidues<kAverage>(x, b, whole, out + 1);
      break;
    case kPaeth:
      writeResidues<kPaeth>(x, b, whole, out + 1);
      break;
  }
  // Residues for bytes [whole, size) that the vector loop left.
  writeFiltered(filter, x, b, whole, size, out + 1);
}

// Bit j of word j / 64 is set when data[j] equals data[j - 4]. Reading data - 4 requires four
// readable bytes before the block.
__attribute__((target("avx2"))) void markRepeatsAvx2(const std::uint8_t* data, std::size_t size,
                                                     std::uint64_t* bits) {
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const auto* p = reinterpret_cast<const __m256i*>(data + i);
    const auto* q = reinterpret_cast<const __m256i*>(data + i - 4);
    const auto low = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), _mm256_loadu_si256(q))));
    const auto high = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), _mm256_loadu_si256(q + 1))));
    // Movemask bit k is byte k, so bytes 0–31 fill the low half.
    bits[i / 64] = (std::uint64_t{high} << 32) | low;
  }
  if (i < size) {
    std::uint64_t word = 0;
    // The tail word is assigned, not ORed, so bits at and past size are zero. No word past the
    // last partial one is written.
    for (std::size_t j = i; j < size; ++j) word |= std::uint64_t{data[j] == data[j - 4]} << (j - i);
    bits[i / 64] = word;
  }
}

#endif

}  // namespace

bool processorHasVectorKernels() {
#ifdef PURRCAST_PNG_AVX2
  // The CPU check runs once; later calls read the cached result.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// rows_ holds two buffers, each kPad plus width * 4 bytes, zeroed. rowBytes_ counts the filter
// byte too, hence the - 1.
RowFilter::RowFilter(const Bitmap& bitmap, Kernels kernels)
    : bitmap_(bitmap),
      vector_(kernels == Kernels::best && processorHasVectorKernels()),
      rowBytes_(static_cast<std::size_t>(bitmap.width) * 4 + 1),
      rows_(2 * (kPad + rowBytes_ - 1), 0),
      current_(rows_.data() + kPad),
      above_(rows_.data() + kPad + (kPad + rowBytes_ - 1)) {}

void RowFilter::filter(int y, std::uint8_t* out) {
  // Row y starts y * width pixels into the bitmap.
  const std::uint32_t* in = bitmap_.pixels.data() + static_cast<std::size_t>(y) * bitmap_.width;
  const std::size_t size = rowBytes_ - 1;
#ifdef PURRCAST_PNG_AVX2
  if (vector_) {
    straightPixelsAvx2(in, bitmap_.width, current_);
    filterAvx2(current_, above_, size, out);
    // The converted row becomes above_ for row y + 1; the old above_ is overwritten next call.
    std::swap(current_, above_);
    return;
  }
#endif
  straightPixels(in, 0, bitmap_.width, current_);
  filterPortable(current_, above_, size, out);
  std::swap(current_, above_);
}

void markRepeats(const std::uint8_t* data, std::size_t size, std::uint64_t* bits, Kernels kernels) {
#ifdef PURRCAST_PNG_AVX2
  if (kernels == Kernels::best && processorHasVectorKernels()) {
    markRepeatsAvx2(data, size, bits);
    return;
  }
#endif
  // Clears only the words covering size; the OR loop below needs them zeroed.
  std::memset(bits, 0, (size + 63) / 64 * sizeof(std::uint64_t));
  // Also reads data[i - 4] for i < 4, so the same four-byte precondition applies.
  for (std::size_t i = 0; i < size; ++i) bits[i / 64] |= std::uint64_t{data[i] == data[i - 4]} << (i % 64);
}

}  // namespace purrcast::ui::png
