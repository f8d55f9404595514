// Text measurement with and without the measurement cache, and drawing a line of text.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "toolkit/text/pango_text_engine.h"

namespace purrcast::ui {
namespace {

const std::vector<TextRun> kQuip{TextRun{"Sunbeams detected! CatNap time!", {}, {}, {}}};

TextOptions quipOptions() {
  TextOptions options;
  options.font = Font::system(13);
  options.lineLimit = 2;
  options.minimumScaleFactor = 0.7;
  return options;
}

void measureTextCached(benchmark::State& state) {
  const auto engine = makePangoTextEngine();
  const TextOptions options = quipOptions();
  for (auto _ : state) benchmark::DoNotOptimize(engine->measure(kQuip, options, Size{126, 60}));
}
BENCHMARK(measureTextCached)->Unit(benchmark::kMicrosecond);

void measureTextUncached(benchmark::State& state) {
  const auto engine = makePangoTextEngine();
  const TextOptions options = quipOptions();
  // The engine's cache lives as long as the process, and the benchmark runs this function
  // several times: the proposals go on widening across runs, so none is ever seen twice.
  static double width = 100;
  for (auto _ : state) {
    width += 0.001;
    benchmark::DoNotOptimize(engine->measure(kQuip, options, Size{width, 60}));
  }
}
BENCHMARK(measureTextUncached)->Unit(benchmark::kMicrosecond);

void drawTextLine(benchmark::State& state) {
  const auto engine = makePangoTextEngine();
  const TextOptions options = quipOptions();
  const TextMeasurement measured = engine->measure(kQuip, options, Size{126, 60});
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 474, 474);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, 3, 3);
  for (auto _ : state) engine->draw(cairo, Rect{Point{16, 16}, measured.size}, kQuip, options, Color::white());
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}
BENCHMARK(drawTextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace purrcast::ui
