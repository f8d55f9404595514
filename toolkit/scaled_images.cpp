#include "toolkit/scaled_images.h"

#include <memory>
#include <optional>

#include "system/recently_used_cache.h"
#include "toolkit/raster_effects.h"
#include "toolkit/whole_pixel_box.h"

namespace purrcast::ui {
namespace {

// Pictures are known by their address: every entry holds its source, so no other bitmap can take
// that address while the entry lives.
struct ShrunkKey {
  const Bitmap* source = nullptr;
  int width = 0, height = 0;
  bool operator==(const ShrunkKey&) const = default;
};

// Pixels, not a Cairo surface: a surface is not to be the source of two threads' drawings at once,
// so each drawing wraps the pixels in a surface of its own.
struct ShrunkPicture {
  SharedBitmap source;
  Bitmap pixels;  // premultiplied ARGB32, rows of width * 4 bytes
};

constexpr std::size_t kDefaultBudget = std::size_t(16) << 20;
// Beyond this a picture is drawn directly: its resampled copy would be a large extra allocation.
constexpr long kLargestShrunkPixels = 4'000'000;

system::RecentlyUsedCache<ShrunkKey, std::shared_ptr<const ShrunkPicture>>& shrunkPictures() {
  static system::RecentlyUsedCache<ShrunkKey, std::shared_ptr<const ShrunkPicture>> cache(SIZE_MAX, kDefaultBudget);
  return cache;
}

std::shared_ptr<const ShrunkPicture> shrink(const SharedBitmap& bitmap, int width, int height) {
  auto picture = std::make_shared<ShrunkPicture>();
  picture->source = bitmap;
  picture->pixels.width = width;
  picture->pixels.height = height;
  picture->pixels.pixels.assign(std::size_t(width) * std::size_t(height), 0);
  cairo_surface_t* made = raster::surfaceOver(picture->pixels);
  cairo_surface_t* source = raster::surfaceOver(*bitmap);
  cairo_t* cairo = cairo_create(made);
  cairo_scale(cairo, double(width) / bitmap->width, double(height) / bitmap->height);
  cairo_set_source_surface(cairo, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
  cairo_rectangle(cairo, 0, 0, bitmap->width, bitmap->height);
  cairo_fill(cairo);
  const bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cairo);
  cairo_surface_finish(source);
  cairo_surface_destroy(source);
  cairo_surface_finish(made);
  cairo_surface_destroy(made);
  return drawn ? picture : nullptr;
}

}  // namespace

bool drawShrunkPicture(cairo_t* cairo, const SharedBitmap& bitmap, const Rect& frame) {
  if (!bitmap || bitmap->empty()) return false;
  const std::optional<WholePixelBox> box = wholePixelBox(cairo, frame);
  if (!box || box->width >= bitmap->width || box->height >= bitmap->height) return false;
  if (long(box->width) * box->height > kLargestShrunkPixels) return false;

  const ShrunkKey key{bitmap.get(), box->width, box->height};
  std::shared_ptr<const ShrunkPicture> picture = shrunkPictures().find(key).value_or(nullptr);
  if (!picture) {
    picture = shrink(bitmap, box->width, box->height);
    if (!picture) return false;
    shrunkPictures().add(key, picture, std::size_t(box->width) * std::size_t(box->height) * 4);
  }
  cairo_surface_t* surface = raster::surfaceOver(picture->pixels);
  paintAtBox(cairo, surface, *box);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return true;
}

void setShrunkPictureBudget(std::size_t bytes) { shrunkPictures().setMaximumBytes(bytes); }
std::size_t shrunkPictureBudget() { return shrunkPictures().maximumBytes(); }

}  // namespace purrcast::ui
