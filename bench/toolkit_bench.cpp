// A small widget (158 x 158 points at 3x) laid out, drawn and encoded, separately and together:
// a typical weather widget (gradient, symbol, texts with a shadow) and the toolkit's demo view,
// which adds materials and blurred shadows. Text measurements are cached per process, so after
// the first iteration these are warm figures, the steady state of a host rendering many entries.
#include <benchmark/benchmark.h>

#include "toolkit/demo.h"
#include "toolkit/render.h"
#include "toolkit/view.h"

namespace purrcast::ui {
namespace {

View weatherWidget() {
  const View temperature = Text("21°").font(44, FontWeight::bold).foregroundColor(Color::white())
                               .shadow(Color::black(0.3), 2, 0, 1);
  const View place = HStack({SystemImage("location.fill").font(9), Text("Dublin").font(13, FontWeight::semibold)}, 
                            VerticalAlignment::center, 4)
                         .foregroundColor(Color::white(0.9));
  const View quip = Text("Sunbeams detected! CatNap time!")
                        .font(11)
                        .foregroundColor(Color::white(0.8))
                        .lineLimit(2)
                        .minimumScaleFactor(0.7)
                        .multilineTextAlignment(TextAlignment::center);
  return VStack({HStack({place, Spacer(), SystemImage("cloud.sun.fill").font(22)}), Spacer(), temperature, quip},
                HorizontalAlignment::center, 4)
      .containerBackground(LinearGradient{{{Color::rgb(0.35, 0.6, 0.95), Color::rgb(0.1, 0.2, 0.5)}}});
}

RenderRequest smallWidgetRequest() {
  RenderRequest request;
  request.family = WidgetFamily::systemSmall;
  request.scale = 3;
  request.now = 1709651100;
  return request;
}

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
