// The painter on tiny surfaces, pixel by pixel.
#include <gtest/gtest.h>

#include <cairo.h>

#include "toolkit/cairo_painter.h"
#include "toolkit/testing/fakes.h"

namespace purrcast::ui {
namespace {

// Pixels as Cairo leaves them in ARGB32: one native-endian word per pixel, premultiplied by alpha,
// with alpha in the top byte, then red, green and blue. data is row-major with exactly width words
// per row.
struct Pixels {
  int width = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
  int alpha(int x, int y) const { return static_cast<int>(at(x, y) >> 24); }
  int red(int x, int y) const { return static_cast<int>((at(x, y) >> 16) & 0xFF); }
  int blue(int x, int y) const { return static_cast<int>(at(x, y) & 0xFF); }
};

// Paints the list onto a fresh, fully transparent surface of width × height pixels, with the
// canvas device size set to the same, the fake services and the chosen accent filter. It then
// copies the pixels out.
Pixels paint(const DrawList& list, int width, int height, AccentFilter filter = AccentFilter::all) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cairo = cairo_create(surface);
  PainterSettings settings;
  settings.services = testing::fakeServices();
  settings.canvasDeviceSize = {static_cast<double>(width), static_cast<double>(height)};
  settings.filter = filter;
  paintDrawList(cairo, list, settings);
  cairo_destroy(cairo);
  // Cairo must flush before its pixel memory is read directly.
  cairo_surface_flush(surface);
  Pixels pixels;
  pixels.width = width;
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // The stride can be wider than width × 4 bytes, so each row is copied on its own to drop the
    // padding.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    pixels.data.insert(pixels.data.end(), row, row + width);
  }
  cairo_surface_destroy(surface);
  return pixels;
}

Rect rect(double x, double y, double w, double h) { return {{x, y}, {w, h}}; }

// The 4 × 4 square covers pixels 2 to 5; (6, 6) sits just past its far edge and stays clear.
TEST(Painter, FillsPathsInColour) {
  DrawList list;
  DrawRecorder(list, ColorScheme::light).fillRect(rect(2, 2, 4, 4), Color::rgb(1, 0, 0));
  const Pixels p = paint(list, 10, 10);
  EXPECT_EQ(p.at(3, 3), 0xFFFF0000u);
  EXPECT_EQ(p.at(1, 1), 0u);
  EXPECT_EQ(p.at(6, 6), 0u);
}

// Stretched to 10 × 5, each of the 2 source pixels spans 5 columns, so columns 4 and 5 lie on
// either side of the seam. Without smoothing they keep pure red and pure blue; with it, each picks
// up some of the other.
TEST(Painter, NearestNeighbourKeepsPixelsCrisp) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = 2;
  bitmap->height = 1;
  bitmap->pixels = {0xFFFF0000u, 0xFF0000FFu};
  DrawList crisp;
  DrawRecorder(crisp, ColorScheme::light).image(rect(0, 0, 10, 5), bitmap, false);
  const Pixels p = paint(crisp, 10, 5);
  EXPECT_EQ(p.at(4, 2), 0xFFFF0000u);
  EXPECT_EQ(p.at(5, 2), 0xFF0000FFu);
  DrawList smooth;
  DrawRecorder(smooth, ColorScheme::light).image(rect(0, 0, 10, 5), bitmap, true);
  const Pixels s = paint(smooth, 10, 5);
  EXPECT_GT(s.red(5, 2), 0);  // blended across the seam
  EXPECT_GT(s.blue(4, 2), 0);
}

// With radius 0 the shadow is a hard copy of the 2-row bar moved 4 down, to rows 6 and 7. Row 4,
// between them, stays untouched.
TEST(Painter, ShadowDrawsTheShapeOffsetBehindIt) {
  DrawList list;
  DrawRecorder recorder(list, ColorScheme::light);
  PushLayerCommand shadow;
  shadow.shadowColor = Color::black();
  shadow.shadowRadius = 0;
  shadow.shadowOffset = {0, 4};
  recorder.pushLayer(shadow, rect(2, 2, 4, 2));
  recorder.fillRect(rect(2, 2, 4, 2), Color::rgb(1, 0, 0));
  recorder.pop();
  const Pixels p = paint(list, 10, 10);
  EXPECT_EQ(p.at(3, 2), 0xFFFF0000u);  // content on top
  EXPECT_EQ(p.at(3, 6), 0xFF000000u);  // its shadow 4 points down
  EXPECT_EQ(p.at(3, 4), 0u);
}

TEST(Painter, BlurRadiusIsTwiceTheGaussianSigma) {
  // A half-plane edge blurred with radius 8 (sigma 4): two sigmas into the dark side the
  // coverage is about 2.3 % (the normal tail beyond 2 sigma); one sigma, about 16 %.
  DrawList list;
  DrawRecorder recorder(list, ColorScheme::light);
  PushLayerCommand blur;
  blur.blurRadius = 8;
  recorder.pushLayer(blur, rect(0, 0, 40, 40));
  recorder.fillRect(rect(0, 0, 20, 40), Color::white());
  recorder.pop();
  const Pixels p = paint(list, 40, 40);
  EXPECT_NEAR(p.alpha(20 + 4, 20) / 255.0, 0.16, 0.05);
  EXPECT_NEAR(p.alpha(20 + 8, 20) / 255.0, 0.023, 0.02);
  EXPECT_NEAR(p.alpha(20, 20) / 255.0, 0.5, 0.08);
}

// The clip keeps only columns 0 to 4, and the layer at opacity 0.5 brings white to alpha ≈ 128
// there. The pops undo the layer first, then the clip.
TEST(Painter, OpacityAndClip) {
  DrawList list;
  DrawRecorder recorder(list, ColorScheme::light);
  recorder.pushClip(Path().addRect(rect(0, 0, 5, 10)));
  PushLayerCommand half;
  half.opacity = 0.5;
  recorder.pushLayer(half, rect(0, 0, 10, 10));
  recorder.fillRect(rect(0, 0, 10, 10), Color::white());
  recorder.pop();
  recorder.pop();
  const Pixels p = paint(list, 10, 10);
  EXPECT_NEAR(p.alpha(2, 5), 128, 1);
  EXPECT_EQ(p.at(7, 5), 0u);
}

// Commands recorded after setAccent(true) belong to the accent group. accentOnly therefore paints
// only the second square, and defaultOnly only the first.
TEST(Painter, AccentFilterSplitsTheGroups) {
  DrawList list;
  DrawRecorder recorder(list, ColorScheme::light);
  recorder.fillRect(rect(0, 0, 5, 5), Color::white());
  recorder.setAccent(true);
  recorder.fillRect(rect(5, 5, 5, 5), Color::white());
  const Pixels accent = paint(list, 10, 10, AccentFilter::accentOnly);
  EXPECT_EQ(accent.alpha(2, 2), 0);
  EXPECT_EQ(accent.alpha(7, 7), 255);
  const Pixels rest = paint(list, 10, 10, AccentFilter::defaultOnly);
  EXPECT_EQ(rest.alpha(2, 2), 255);
  EXPECT_EQ(rest.alpha(7, 7), 0);
}

// The material square spans x 10 to 30, across the seam at x = 20 between the black and red
// halves. Only pixels inside it are blurred and tinted.
TEST(Painter, MaterialBlursWhatIsBehindAndTints) {
  DrawList list;
  DrawRecorder recorder(list, ColorScheme::light);
  recorder.fillRect(rect(0, 0, 20, 40), Color::black());
  recorder.fillRect(rect(20, 0, 20, 40), Color::rgb(1, 0, 0));
  recorder.fill(Path().addRect(rect(10, 10, 20, 20)), Material::thin());
  const Pixels p = paint(list, 40, 40);
  // Outside the material the halves stay sharp; inside, the edge is blurred and lightened.
  EXPECT_EQ(p.at(2, 2), 0xFF000000u);
  EXPECT_EQ(p.at(37, 2), 0xFFFF0000u);
  EXPECT_GT(p.red(18, 20), 60);   // red bled left across the edge, plus the white tint
  EXPECT_LT(p.red(22, 20), 230);  // and black bled right
  EXPECT_GT(p.blue(12, 20), 40);  // the tint lightens even the black side
}

}  // namespace
}  // namespace purrcast::ui
