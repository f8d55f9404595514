// A picture drawn smaller through the resampled copy is the picture drawn directly, whether the
// copy was just made or came from the cache (to the byte, but for one step of rounding where the
// edge of a curved clip crosses it); and only whole-pixel, shrinking drawings take it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "toolkit/scaled_images.h"

namespace purrcast::ui {
namespace {

SharedBitmap photo(int width, int height) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Fine detail in every channel, and a translucent corner (premultiplied).
      const std::uint32_t alpha = (x < 40 && y < 40) ? 0x80 : 0xFF;
      const std::uint32_t red = (x * 7 + y * 3) % 256 * alpha / 255;
      const std::uint32_t green = (x ^ y) % 256 * alpha / 255;
      const std::uint32_t blue = ((x / 3) % 2 == 0 ? 230 : 20) * alpha / 255;
      bitmap->pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> pixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  return {data, data + cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface)};
}

// As the painter draws a picture without the copy: the whole bitmap scaled into the frame.
void drawDirectly(cairo_t* cairo, const Bitmap& bitmap, const Rect& frame) {
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data()));
  cairo_surface_t* source =
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4);
  cairo_save(cairo);
  cairo_translate(cairo, frame.minX(), frame.minY());
  cairo_scale(cairo, frame.size.width / bitmap.width, frame.size.height / bitmap.height);
  cairo_set_source_surface(cairo, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
  cairo_rectangle(cairo, 0, 0, bitmap.width, bitmap.height);
  cairo_fill(cairo);
  cairo_restore(cairo);
  cairo_surface_destroy(source);
}

struct Drawing {
  int width, height;
  double scale;
  Rect frame;  // points
  bool roundedClip;
};

// The largest difference of any byte.
int largestDifference(const std::vector<std::uint8_t>& first, const std::vector<std::uint8_t>& second) {
  if (first.size() != second.size()) return 256;
  int largest = 0;
  for (std::size_t index = 0; index < first.size(); ++index) {
    largest = std::max(largest, std::abs(int(first[index]) - int(second[index])));
  }
  return largest;
}

template <class Draw>
std::vector<std::uint8_t> drawOnCanvas(const Drawing& drawing, const Draw& draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawing.width, drawing.height);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, 0.2, 0.3, 0.4);
  cairo_paint(cairo);
  cairo_scale(cairo, drawing.scale, drawing.scale);
  if (drawing.roundedClip) {
    cairo_arc(cairo, drawing.frame.midX(), drawing.frame.midY(), drawing.frame.size.height / 2, 0, 6.3);
    cairo_clip(cairo);
  }
  draw(cairo);
  cairo_destroy(cairo);
  auto result = pixels(surface);
  cairo_surface_destroy(surface);
  return result;
}

TEST(ShrunkPicture, IsThePictureDrawnDirectlyMadeOrCached) {
  const SharedBitmap picture = photo(474, 474);
  const Drawing drawings[] = {
      {316, 316, 2, {{0, 0}, {158, 158}}, false},          // the small photo widget at 2x
      {400, 300, 2, {{10, 20.5}, {120, 100}}, true},       // clipped, not at the origin
      {300, 300, 3, {{1.0 / 3, 2.0 / 3}, {50, 40}}, false},  // whole pixels at 3x, squeezed
  };
  for (const Drawing& drawing : drawings) {
    SCOPED_TRACE(drawing.frame.size.width);
    const auto direct = drawOnCanvas(drawing, [&](cairo_t* cairo) { drawDirectly(cairo, *picture, drawing.frame); });
    bool taken = false;
    const auto made = drawOnCanvas(drawing, [&](cairo_t* cairo) { taken = drawShrunkPicture(cairo, picture, drawing.frame); });
    const auto cached = drawOnCanvas(drawing, [&](cairo_t* cairo) { drawShrunkPicture(cairo, picture, drawing.frame); });
    EXPECT_TRUE(taken);
    const int tolerance = drawing.roundedClip ? 1 : 0;
    EXPECT_LE(largestDifference(made, direct), tolerance);
    EXPECT_EQ(cached, made);
  }
}

TEST(ShrunkPicture, OnlyWholePixelShrinkingDrawingsAreTaken) {
  const SharedBitmap picture = photo(200, 100);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 400);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, 2, 2);
  EXPECT_FALSE(drawShrunkPicture(cairo, picture, {{0, 0}, {100, 50}}));      // 200 x 100 pixels: not smaller
  EXPECT_FALSE(drawShrunkPicture(cairo, picture, {{0.25, 0}, {50, 25}}));    // between pixels
  EXPECT_FALSE(drawShrunkPicture(cairo, nullptr, {{0, 0}, {50, 25}}));
  cairo_rotate(cairo, 0.3);
  EXPECT_FALSE(drawShrunkPicture(cairo, picture, {{0, 0}, {50, 25}}));       // turned
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);

  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* recorder = cairo_create(recording);
  EXPECT_FALSE(drawShrunkPicture(recorder, picture, {{0, 0}, {50, 25}}));   // not an image target
  cairo_destroy(recorder);
  cairo_surface_destroy(recording);
}

}  // namespace
}  // namespace purrcast::ui
