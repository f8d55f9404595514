/*
 * Decides whether user-space bounds map onto a whole-pixel rectangle of an image surface, and
 * blits a pixel copy there. wholePixelBox rejects any setup where pixels would be resampled.
 * paintAtBox then draws a cached surface at the box it returned.
 */
#include "toolkit/whole_pixel_box.h"

#include <cmath>

namespace purrcast::ui {
namespace {

// The 1e-9 tolerance absorbs floating-point rounding from matrix arithmetic.
bool isWhole(double value) { return std::abs(value - std::round(value)) < 1e-9; }

}  // namespace

std::optional<WholePixelBox> wholePixelBox(cairo_t* cairo, const Rect& bounds) {
  // The group target follows cairo_push_group, so the checks below apply to whatever surface is
  // being drawn into now.
  cairo_surface_t* target = cairo_get_group_target(cairo);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  double offsetX = 0, offsetY = 0, deviceScaleX = 1, deviceScaleY = 1;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  cairo_surface_get_device_scale(target, &deviceScaleX, &deviceScaleY);
  if (deviceScaleX != 1 || deviceScaleY != 1 || !isWhole(offsetX) || !isWhole(offsetY)) return std::nullopt;
  cairo_matrix_t matrix;
  cairo_get_matrix(cairo, &matrix);
  if (matrix.xy != 0 || matrix.yx != 0 || !(matrix.xx > 0) || !(matrix.yy > 0)) return std::nullopt;
  double left = bounds.minX(), top = bounds.minY();
  cairo_user_to_device(cairo, &left, &top);
  // For example, 48 points at xx = 2 give 96 pixels, while 33 points at xx = 1.5 give 49.5 and are
  // rejected.
  const double width = bounds.size.width * matrix.xx, height = bounds.size.height * matrix.yy;
  if (!isWhole(left) || !isWhole(top) || !isWhole(width) || !isWhole(height) || width < 1 || height < 1) return std::nullopt;
  // This cap keeps each lround result well within int range.
  if (std::abs(left) > 1e7 || std::abs(top) > 1e7 || width > 1e7 || height > 1e7) return std::nullopt;
  return WholePixelBox{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                       static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)), matrix.xx, matrix.yy};
}

void paintAtBox(cairo_t* cairo, cairo_surface_t* surface, const WholePixelBox& box) {
  cairo_save(cairo);
  // The identity matrix makes box coordinates device units, so the surface lands pixel for pixel;
  // save and restore keep the caller's matrix and source.
  cairo_identity_matrix(cairo);
  cairo_set_source_surface(cairo, surface, box.left, box.top);
  cairo_rectangle(cairo, box.left, box.top, box.width, box.height);
  cairo_fill(cairo);
  cairo_restore(cairo);
}

}  // namespace purrcast::ui
