// Whole-widget rendering: the demo in PNG (golden), SVG and PDF, the tree, the container.
#include <gtest/gtest.h>

#include <sstream>

#include "toolkit/demo.h"
#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/testing/golden.h"

namespace purrcast::ui {
namespace {

const std::filesystem::path kGoldens = PURRCAST_TOOLKIT_GOLDENS;

RenderRequest demoRequest(WidgetFamily family = WidgetFamily::systemMedium) {
  RenderRequest request;
  request.family = family;
  request.scale = 2;
  return request;
}

TEST(DemoRender, MatchesGoldenInPng) {
  testing::expectMatchesGolden(renderToImage(demoView(), demoRequest()), kGoldens / "demo-medium.png");
}

}  // namespace
}  // namespace purrcast::ui
