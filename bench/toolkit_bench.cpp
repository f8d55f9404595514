// A small widget (158 x 158 points at 3x) laid out, drawn and encoded, separately and together.
// Text measurements are cached per process, so after the first iteration these are warm
// figures, the steady state of a host rendering many entries.
#include <benchmark/benchmark.h>

#include "toolkit/demo.h"
#include "toolkit/render.h"

namespace purrcast::ui {
namespace {

RenderRequest smallWidgetRequest() {
  RenderRequest request;
  request.family = WidgetFamily::systemSmall;
  request.scale = 3;
  request.now = 1709651100;
  return request;
}

void layoutSmallWidget(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(layoutWidget(view, request));
}
BENCHMARK(layoutSmallWidget)->Unit(benchmark::kMicrosecond);

void renderSmallWidgetToPixels(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) benchmark::DoNotOptimize(renderToImage(view, request));
}
BENCHMARK(renderSmallWidgetToPixels)->Unit(benchmark::kMicrosecond);

void encodeSmallWidgetPng(benchmark::State& state) {
  const RenderedImage image = renderToImage(demoView(), smallWidgetRequest());
  for (auto _ : state) benchmark::DoNotOptimize(encodePng(image.bitmap));
}
BENCHMARK(encodeSmallWidgetPng)->Unit(benchmark::kMicrosecond);

void layoutDrawAndEncodeSmallWidget(benchmark::State& state) {
  const View view = demoView();
  const RenderRequest request = smallWidgetRequest();
  for (auto _ : state) {
    const RenderedImage image = renderToImage(view, request);
    benchmark::DoNotOptimize(encodePng(image.bitmap));
  }
}
BENCHMARK(layoutDrawAndEncodeSmallWidget)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace purrcast::ui
