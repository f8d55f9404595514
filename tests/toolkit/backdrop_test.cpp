// The lock-screen wallpaper copied from its cache is the wallpaper painted: the copy is taken
// only where it lands on whole pixels, and paints nothing outside the clip.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/backdrop.h"

namespace purrcast::ui {
namespace {

struct Canvas {
  int width, height;
  double scale;
  Point origin;  // where the bounds start, in points
};

std::vector<std::uint8_t> pixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return {data, data + cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface)};
}

// Through the cache: straight onto an image surface.
std::vector<std::uint8_t> drawnOnImage(const Canvas& canvas, const Size& size, ColorScheme scheme) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, canvas.scale, canvas.scale);
  drawLockScreenBackdrop(cairo, Rect{canvas.origin, size}, scheme);
  cairo_destroy(cairo);
  auto result = pixels(surface);
  cairo_surface_destroy(surface);
  return result;
}

// Painted: onto a recording surface (never cached), replayed onto an image surface.
std::vector<std::uint8_t> paintedThroughRecording(const Canvas& canvas, const Size& size, ColorScheme scheme) {
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* recorder = cairo_create(recording);
  cairo_scale(recorder, canvas.scale, canvas.scale);
  drawLockScreenBackdrop(recorder, Rect{canvas.origin, size}, scheme);
  cairo_destroy(recorder);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_surface(cairo, recording, 0, 0);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  auto result = pixels(surface);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(recording);
  return result;
}

TEST(LockScreenBackdrop, TheCachedCopyIsThePainting) {
  const struct {
    Canvas canvas;
    Size size;
  } cases[] = {
      {{128, 128, 2, {0, 0}}, {64, 64}},          // a circular accessory at 2x
      {{516, 228, 3, {0, 0}}, {172, 76}},         // a rectangular one at 3x
      {{140, 100, 2, {3, 5}}, {50, 30}},          // inside a larger canvas, on whole pixels
      {{100, 100, 3, {0.5, 0.25}}, {20.2, 10.1}},  // off the pixel grid: painted, not copied
  };
  for (const auto& test : cases) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      const auto painted = paintedThroughRecording(test.canvas, test.size, scheme);
      // Twice: the first makes the cached copy, the second takes it.
      EXPECT_EQ(drawnOnImage(test.canvas, test.size, scheme), painted) << test.canvas.width << "x" << test.canvas.height;
      EXPECT_EQ(drawnOnImage(test.canvas, test.size, scheme), painted) << test.canvas.width << "x" << test.canvas.height;
    }
  }
}

}  // namespace
}  // namespace purrcast::ui
