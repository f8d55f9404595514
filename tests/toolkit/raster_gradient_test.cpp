// The toolkit's own linear gradient fill against Cairo's, pixel by pixel, over the situations
// the painter puts it in: scaled and rotated matrices, clips, groups, translucent stops.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/raster_gradient.h"

namespace purrcast::ui {
namespace {

// One comparison. Stops may be out of order or share a location. start and end are in user space
// after setUp has changed the matrix or clip. inGroup routes the fill through a clipped group.
struct GradientCase {
  std::string name;
  std::vector<GradientStop> stops;
  Point start;
  Point end;
  std::function<void(cairo_t*)> setUp;  // matrix and clip before the fill
  bool inGroup = false;
};

// Width and height of each comparison surface, in pixels.
constexpr int kSide = 96;

// Two overlapping sub-paths, a circle of radius 14 and a bar, so curved edges, straight edges and
// their overlap are all filled.
void addPath(cairo_t* cairo) {
  cairo_new_path(cairo);
  cairo_arc(cairo, 16, 16, 14, 0, 2 * M_PI);
  cairo_new_sub_path(cairo);
  cairo_rectangle(cairo, 2, 20, 28, 10);
}

// Both renderings start from the same half-transparent backdrop, so the fill is compared as
// composited over it. ours selects the toolkit's fill; otherwise a Cairo linear pattern with the
// same stops is used. Pixels come back row-major, side × side.
std::vector<std::uint32_t> draw(const GradientCase& test, bool ours, int side = kSide) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgba(cairo, 0.2, 0.5, 0.1, 0.5);  // something underneath to composite over
  cairo_paint(cairo);
  if (test.setUp) test.setUp(cairo);
  // The group is clipped to a rectangle and pushed after setUp, so the fill lands in an
  // intermediate surface and reaches the target only through the pop and paint below.
  if (test.inGroup) {
    cairo_rectangle(cairo, 3, 5, 25, 21);
    cairo_clip(cairo);
    cairo_push_group(cairo);
  }
  addPath(cairo);
  if (ours) {
    // A true result means the toolkit filled the path itself; the last tests show cases where it
    // returns false.
    EXPECT_TRUE(raster::fillLinearGradient(cairo, test.stops, test.start, test.end)) << test.name;
  } else {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(test.start.x, test.start.y, test.end.x, test.end.y);
    for (const auto& stop : test.stops) {
      cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green, stop.color.blue,
                                        stop.color.opacity);
    }
    // PAD holds the end colours beyond the axis, which the padded case relies on.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cairo, pattern);
    cairo_fill(cairo);
    cairo_pattern_destroy(pattern);
  }
  if (test.inGroup) {
    cairo_pop_group_to_source(cairo);
    cairo_paint(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < side; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + y * stride);
    pixels.insert(pixels.end(), row, row + side);
  }
  cairo_surface_destroy(surface);
  return pixels;
}

// Largest absolute difference over the four bytes of two ARGB32 words, alpha included.
int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// For each case, pixels more than 2 levels apart are counted and may number at most kSide (96).
// The worst difference must also stay within 2, except in the hard-edge case.
TEST(RasterGradient, MatchesCairosGradientWithinOneOrTwoLevels) {
  const std::vector<GradientStop> twoStops{{Color::rgb(0.35, 0.6, 0.95), 0}, {Color::rgb(0.1, 0.2, 0.5), 1}};
  const std::vector<GradientCase> cases{
      {"diagonal at 3x", twoStops, {0, 0}, {32, 32}, [](cairo_t* c) { cairo_scale(c, 3, 3); }},
      {"horizontal, padded beyond both ends", twoStops, {10, 0}, {20, 0}, [](cairo_t* c) { cairo_scale(c, 3, 3); }},
      {"vertical, as most backgrounds are", twoStops, {0, 4}, {0, 28}, [](cairo_t* c) { cairo_scale(c, 3, 3); }},
      {"three unsorted stops, translucent",
       {{Color::rgb(1, 0, 0, 0.2), 1}, {Color::rgb(0, 1, 0), 0}, {Color::rgb(0, 0, 1, 0.7), 0.4}},
       {0, 32},
       {32, 0},
       [](cairo_t* c) { cairo_scale(c, 3, 3); }},
      {"rotated and translated", twoStops, {0, 0}, {0, 32},
       [](cairo_t* c) {
         // Translate, then rotate by 0.5 radians, then scale, so the axis is both turned and moved
         // away from the origin.
         cairo_translate(c, 48, 4);
         cairo_rotate(c, 0.5);
         cairo_scale(c, 2, 2);
       }},
      {"under a rounded clip", twoStops, {0, 0}, {32, 32},
       [](cairo_t* c) {
         cairo_scale(c, 3, 3);
         cairo_arc(c, 16, 16, 12, 0, 2 * M_PI);
         cairo_clip(c);
       }},
      {"inside a group at an offset", twoStops, {0, 0}, {32, 20}, [](cairo_t* c) { cairo_scale(c, 3, 3); }, true},
      {"a hard edge from two stops at one place",
       {{Color::rgb(1, 1, 0), 0}, {Color::rgb(1, 1, 0), 0.5}, {Color::rgb(0, 0, 1), 0.5}, {Color::rgb(0, 0, 1), 1}},
       {0, 0},
       {32, 0},
       [](cairo_t* c) { cairo_scale(c, 3, 3); }},
  };
  for (const auto& test : cases) {
    const auto expected = draw(test, false);
    const auto actual = draw(test, true);
    int worst = 0;
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const int difference = largestChannelDifference(expected[i], actual[i]);
      worst = std::max(worst, difference);
      if (difference > 2) ++differing;
    }
    // A hard edge may fall on the other side of a pixel centre; everywhere else within 2 levels.
    EXPECT_LE(differing, kSide) << test.name << " (worst " << worst << ")";
    // Only the hard-edge case is spared the worst-difference bound; it still faces the count
    // limit.
    if (test.name.find("hard edge") == std::string::npos) {
      EXPECT_LE(worst, 2) << test.name;
    }
  }
}

// A fill of a large widget is made in several bands of rows; the seams must not show.
TEST(RasterGradient, LargeFillsMatchAcrossBands) {
  const std::vector<GradientStop> stops{{Color::rgb(1, 0.5, 0), 0}, {Color::rgb(0.1, 0.2, 0.9, 0.8), 1}};
  const auto scaled = [](cairo_t* c) { cairo_scale(c, 36, 36); };
  // A scale of 36 stretches the 32-unit axis over about 1152 pixels, so the scaled path spans most
  // of the 1150-pixel surface.
  for (const GradientCase& test : {GradientCase{"diagonal", stops, {0, 0}, {32, 32}, scaled},
                                   GradientCase{"horizontal", stops, {4, 0}, {28, 0}, scaled},
                                   GradientCase{"vertical", stops, {0, 4}, {0, 28}, scaled}}) {
    const int side = 1150;
    const auto expected = draw(test, false, side);
    const auto actual = draw(test, true, side);
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) worst = std::max(worst, largestChannelDifference(expected[i], actual[i]));
    EXPECT_LE(worst, 2) << test.name;
  }
}

// A recording surface and a single stop each make the toolkit fill return false, leaving the fill
// to Cairo.
TEST(RasterGradient, LeavesVectorSurfacesAndSingleStopsToCairo) {
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cairo = cairo_create(recording);
  addPath(cairo);
  const std::vector<GradientStop> twoStops{{Color::black(), 0}, {Color::white(), 1}};
  EXPECT_FALSE(raster::fillLinearGradient(cairo, twoStops, {0, 0}, {1, 1}));
  cairo_destroy(cairo);
  cairo_surface_destroy(recording);

  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo = cairo_create(image);
  addPath(cairo);
  EXPECT_FALSE(raster::fillLinearGradient(cairo, {{Color::black(), 0}}, {0, 0}, {1, 1}));
  cairo_destroy(cairo);
  cairo_surface_destroy(image);
}

// With start equal to end and no setUp, pixel (16, 16) is the circle's centre. It must be exactly
// opaque red, the first stop, fully covering the backdrop.
TEST(RasterGradient, ADegenerateAxisFillsWithTheFirstColour) {
  GradientCase test{"start equals end", {{Color::rgb(1, 0, 0), 0}, {Color::rgb(0, 0, 1), 1}}, {5, 5}, {5, 5}, nullptr};
  const auto pixels = draw(test, true);
  EXPECT_EQ(pixels[static_cast<std::size_t>(16 * kSide + 16)], 0xFFFF0000u);
}

}  // namespace
}  // namespace purrcast::ui
