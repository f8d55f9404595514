// PNG encoding of a small widget (the weather widget and the toolkit's demo, 474 x 474 pixels)
// by our encoder, with its vector and its portable kernels, beside the libraries: libdeflate at
// its fastest level over Up-filtered rows (our encoder before it had its own deflate) and libpng
// through zlib at its fastest level with libpng's adaptive filters. The counter `bytes` is the
// file's size.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/small_widget.h"
#include "toolkit/demo.h"
#include "toolkit/png_encoder.h"

namespace purrcast::ui {
namespace {

// Each bitmap is rendered once, on the first call, into a function-local static, and later calls
// return that same bitmap, so rendering stays outside every timed loop. Argument 0 selects the
// weather widget and any other value selects the demo; the benchmarks pass 0 and 1 through
// state.range(0).
const Bitmap& widgetPixels(int which) {
  static const Bitmap weather = renderToImage(weatherWidget(), smallWidgetRequest()).bitmap;
  static const Bitmap demo = renderToImage(demoView(), smallWidgetRequest()).bitmap;
  return which == 0 ? weather : demo;
}

// Straight-alpha RGBA rows, as both libraries take them.
std::vector<std::uint8_t> straightRows(const Bitmap& bitmap) {
  // Pixel i fills bytes 4*i to 4*i+3, so the loop over pixels.size() relies on the bitmap holding
  // width * height pixels.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
  for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
    const std::uint32_t p = bitmap.pixels[i];
    // Alpha is the top byte, and colour c is read from bit 16 - 8c, so bits 16, 8 and 0 become
    // output bytes 0, 1 and 2.
    const std::uint32_t alpha = p >> 24;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t channel = (p >> (16 - 8 * c)) & 0xFF;
      // Each colour is divided by alpha and rounded by adding alpha/2: alpha 128 with stored 64
      // gives (16320 + 64) / 128 = 128. A colour above its alpha is clamped to 255, and alpha 0
      // yields 0 rather than dividing by zero.
      rows[4 * i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
          alpha == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
    }
    rows[4 * i + 3] = static_cast<std::uint8_t>(alpha);
  }
  return rows;
}

// The IDAT payload only (the few bytes of chunk framing are the same for every encoder).
std::size_t libdeflateUpFiltered(const Bitmap& bitmap, libdeflate_compressor* compressor,
                                 std::vector<std::uint8_t>& filtered, std::vector<std::uint8_t>& out) {
  // Straight-alpha conversion and filtering run inside the timed loop, so they count toward this
  // encoder's time.
  const std::vector<std::uint8_t> rows = straightRows(bitmap);
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width) * 4;
  // Each filtered row is one filter byte plus the row, so at 474 pixels wide each row is 1 + 1896
  // bytes.
  filtered.resize((rowBytes + 1) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    const std::uint8_t* row = rows.data() + y * rowBytes;
    std::uint8_t* to = filtered.data() + y * (rowBytes + 1);
    // PNG filter type 2 is Up: each byte is stored minus the byte directly above it.
    to[0] = 2;
    for (std::size_t i = 0; i < rowBytes; ++i)
      to[1 + i] = static_cast<std::uint8_t>(row[i] - (y > 0 ? row[i - rowBytes] : 0));
  }
  // Sizing `out` to the bound leaves room for any result. The zlib wrapper (header and Adler-32)
  // is what an IDAT carries. `filtered` and `out` belong to the caller, so their memory is reused
  // across iterations.
  out.resize(libdeflate_zlib_compress_bound(compressor, filtered.size()));
  return libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), out.data(), out.size());
}

// Unlike the libdeflate figure, this size is the whole file (signature, IHDR, IDAT, IEND), because
// libpng writes everything through the callback into `file`.
std::size_t libpngFastest(const Bitmap& bitmap) {
  const std::vector<std::uint8_t> rows = straightRows(bitmap);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string file;
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, png_size_t size) {
        // The callback gets the std::string back from the io pointer given to png_set_write_fn and
        // appends each block libpng emits.
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  // zlib level 1 is its fastest; the filter choice is left to libpng's default.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width), static_cast<png_uint_32>(bitmap.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.height; ++y) {
    png_write_row(png, rows.data() + static_cast<std::size_t>(y) * bitmap.width * 4);
  }
  png_write_end(png, nullptr);
  // Frees both the write and info structs; `file` keeps only its size past this point.
  png_destroy_write_struct(&png, &info);
  return file.size();
}

// `bytes` holds the size from the last iteration, reported as the counter once the loop ends.
void encodeOurs(benchmark::State& state, png::Kernels kernels) {
  const Bitmap& bitmap = widgetPixels(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = png::encode(bitmap, kernels).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

void encodePngOurs(benchmark::State& state) { encodeOurs(state, png::Kernels::best); }
// Arg 0 is the weather widget and Arg 1 the demo, with times reported in microseconds.
BENCHMARK(encodePngOurs)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void encodePngOursPortable(benchmark::State& state) { encodeOurs(state, png::Kernels::portable); }
BENCHMARK(encodePngOursPortable)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void encodePngLibdeflate(benchmark::State& state) {
  const Bitmap& bitmap = widgetPixels(static_cast<int>(state.range(0)));
  // Level 1 is libdeflate's fastest. The compressor is allocated once, outside the timed loop, and
  // the unique_ptr frees it through libdeflate_free_compressor.
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
  std::vector<std::uint8_t> filtered, out;
  std::size_t bytes = 0;
  for (auto _ : state) bytes = libdeflateUpFiltered(bitmap, compressor.get(), filtered, out);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(encodePngLibdeflate)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void encodePngLibpng(benchmark::State& state) {
  const Bitmap& bitmap = widgetPixels(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  // libpng structs are created and destroyed inside each call, so their setup is part of the timed
  // cost.
  for (auto _ : state) bytes = libpngFastest(bitmap);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(encodePngLibpng)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace purrcast::ui
