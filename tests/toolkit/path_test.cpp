// Continuous corners: inside the rectangle, easing in over about 1.53 radii, circles at capsules.
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/path.h"

namespace purrcast::ui {
namespace {

TEST(ContinuousCorners, StayInsideAndEaseInOverTheLongerExtent) {
  const Rect rect{{0, 0}, {100, 60}};
  const Path path = Path().addContinuousRoundedRect(rect, 10);
  const Rect bounds = path.bounds();
  EXPECT_NEAR(bounds.minX(), 0, 1e-9);
  EXPECT_NEAR(bounds.maxX(), 100, 1e-9);
  EXPECT_NEAR(bounds.maxY(), 60, 1e-9);
  // The first point leaves the top edge 1.528 radii before the top-right corner.
  const Point start = path.elements().front().points[0];
  EXPECT_NEAR(start.x, 100 - 15.28665, 1e-3);
  EXPECT_NEAR(start.y, 0, 1e-9);
  // Along the diagonal it cuts as deep as a circular corner of the same radius.
  double closest = 1e9;
  for (const auto& element : path.elements()) {
    if (element.verb == Path::Verb::close) continue;
    const Point p = element.points[0];
    if (p.x > 80 && p.y < 20) closest = std::min(closest, std::hypot(100 - p.x, p.y));
  }
  EXPECT_NEAR(closest, std::sqrt(2.0) * 10 * (1 - std::sqrt(0.5)), 0.15);
}

TEST(ContinuousCorners, CapsuleOfASquareIsACircle) {
  const Path path = Path().addContinuousRoundedRect({{0, 0}, {40, 40}}, 20);
  for (const auto& element : path.elements()) {
    if (element.verb == Path::Verb::close) continue;
    EXPECT_NEAR(std::hypot(element.points[0].x - 20, element.points[0].y - 20), 20, 1e-6);
  }
}

TEST(Shapes, CircleIsCentredInTheShorterSide) {
  const Rect bounds = ShapeGeometry{ShapeGeometry::Kind::circle, 0, RoundedCornerStyle::continuous, {}}
                          .path({{0, 0}, {100, 40}})
                          .bounds();
  EXPECT_EQ(bounds, (Rect{{30, 0}, {40, 40}}));
}

TEST(Transforms, RotationAboutAPointKeepsThatPoint) {
  const Transform about = Transform::translation(5, 5).after(Transform::rotation(M_PI / 2)).after(Transform::translation(-5, -5));
  const Point centre = about.apply({5, 5});
  EXPECT_NEAR(centre.x, 5, 1e-12);
  EXPECT_NEAR(centre.y, 5, 1e-12);
  const Point moved = about.apply({10, 5});  // clockwise on screen: right goes down
  EXPECT_NEAR(moved.x, 5, 1e-12);
  EXPECT_NEAR(moved.y, 10, 1e-12);
}

}  // namespace
}  // namespace purrcast::ui
