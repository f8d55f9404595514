// A small widget (158 x 158 points at 3x) laid out, drawn and encoded, separately and together:
// a typical weather widget (gradient, symbol, texts with a shadow) and the toolkit's demo view,
// which adds materials and blurred shadows. Text measurements are cached per process, so after
// the first iteration these are warm figures, the steady state of a host rendering many entries.
#include <benchmark/benchmark.h>

#include "bench/small_widget.h"
#include "toolkit/demo.h"
#include "toolkit/render.h"
#include "toolkit/view.h"

namespace purrcast::ui {
namespace {

void layoutWeatherWidget(benchmark::State& state) {
  const View view = weatherWidget();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(layoutWidget(view, request));
}
BENCHMARK(layoutWeatherWidget)->Unit(benchmark::kMicrosecond);

void renderWeatherWidgetToPixels(benchmark::State& state) {
  const View view = weatherWidget();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(renderToImage(view, request));
}
BENCHMARK(renderWeatherWidgetToPixels)->Unit(benchmark::kMicrosecond);

void encodeWeatherWidgetPng(benchmark::State& state) {
  const RenderedImage image = renderToImage(weatherWidget(), smallWidgetRequest());
  for (auto _ : state) benchmark::DoNotOptimize(encodePng(image.bitmap));
}
BENCHMARK(encodeWeatherWidgetPng)->Unit(benchmark::kMicrosecond);

void layoutDrawAndEncodeWeatherWidget(benchmark::State& state) {
  const View view = weatherWidget();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) {
    const RenderedImage image = renderToImage(view, request);
    benchmark::DoNotOptimize(encodePng(image.bitmap));
  }
}
BENCHMARK(layoutDrawAndEncodeWeatherWidget)->Unit(benchmark::kMicrosecond);

void layoutDemoWidget(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(layoutWidget(view, request));
}
BENCHMARK(layoutDemoWidget)->Unit(benchmark::kMicrosecond);

void renderDemoWidgetToPixels(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(renderToImage(view, request));
}
BENCHMARK(renderDemoWidgetToPixels)->Unit(benchmark::kMicrosecond);

void encodeDemoWidgetPng(benchmark::State& state) {
  const RenderedImage image = renderToImage(demoView(), smallWidgetRequest());
  for (auto _ : state) benchmark::DoNotOptimize(encodePng(image.bitmap));
}
BENCHMARK(encodeDemoWidgetPng)->Unit(benchmark::kMicrosecond);

void layoutDrawAndEncodeDemoWidget(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) {
    const RenderedImage image = renderToImage(view, request);
    benchmark::DoNotOptimize(encodePng(image.bitmap));
  }
}
BENCHMARK(layoutDrawAndEncodeDemoWidget)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace purrcast::ui
