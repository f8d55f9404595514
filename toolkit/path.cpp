/*
 * Builds vector paths as a flat list of move, line, cubic and close elements, each holding up to
 * three points, and produces the toolkit's standard shapes from them. Each builder call appends
 * elements and updates the current point and the start of the current subpath, which quadTo and
 * close depend on. Shape helpers open a new subpath with moveTo and end it with close. Affine
 * transforms compose and map every stored point, bounds is taken from the stored points, and
 * ShapeGeometry picks the builder for its kind and fits it to a rectangle.
 */
#include "toolkit/path.h"

#include <algorithm>
#include <cmath>

namespace purrcast::ui {

Transform Transform::rotation(double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

// The linear parts multiply as matrices, and first's translation is mapped through this
// transform's linear part before this transform's own translation is added.
Transform Transform::after(const Transform& first) const {
  // (this o first)(p) = this(first(p))
  Transform r;
  r.xx = xx * first.xx + xy * first.yx;
  r.yx = yx * first.xx + yy * first.yx;
  r.xy = xx * first.xy + xy * first.yy;
  r.yy = yx * first.xy + yy * first.yy;
  r.x0 = xx * first.x0 + xy * first.y0 + x0;
  r.y0 = yx * first.x0 + yy * first.y0 + y0;
  return r;
}

Path& Path::moveTo(Point p) {
  // Starting a subpath moves both the current point and the subpath start to p, which close later
  // returns to.
  elements_.push_back({Verb::move, {p, {}, {}}});
  current_ = subpathStart_ = p;
  return *this;
}

Path& Path::lineTo(Point p) {
  // A line with no point before it becomes a move, so a path never begins with a line element.
  if (elements_.empty()) return moveTo(p);
  elements_.push_back({Verb::line, {p, {}, {}}});
  current_ = p;
  return *this;
}

Path& Path::cubicTo(Point control1, Point control2, Point end) {
  // On an empty path the curve begins at its first control point.
  if (elements_.empty()) moveTo(control1);
  elements_.push_back({Verb::cubic, {control1, control2, end}});
  current_ = end;
  return *this;
}

Path& Path::quadTo(Point control, Point end) {
  const Point start = current_;
  // This is degree elevation: each cubic control lies 2/3 of the way from one end toward the
  // quadratic control. With start (0,0), control (3,0) and end (3,3), c1 is (2,0) and c2 is (3,1).
  const Point c1{start.x + 2.0 / 3.0 * (control.x - start.x), start.y + 2.0 / 3.0 * (control.y - start.y)};
  const Point c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
  return cubicTo(c1, c2, end);
}

Path& Path::close() {
  // Closing an empty path adds nothing. Otherwise the current point returns to the subpath start,
  // so the next segment begins there.
  if (!elements_.empty()) {
    elements_.push_back({Verb::close, {}});
    current_ = subpathStart_;
  }
  return *this;
}

Path& Path::addRect(const Rect& r) {
  // The corners go top-left, top-right, bottom-right, bottom-left, which is clockwise when y
  // points down.
  moveTo({r.minX(), r.minY()});
  lineTo({r.maxX(), r.minY()});
  lineTo({r.maxX(), r.maxY()});
  lineTo({r.minX(), r.maxY()});
  return close();
}

Path& Path::addEllipse(const Rect& r) {
  // Four cubic arcs; kappa approximates a quarter circle.
  constexpr double kappa = 0.5522847498;
  const double rx = r.size.width / 2;
  const double ry = r.size.height / 2;
  const double cx = r.midX();
  const double cy = r.midY();
  // The path starts at the rightmost point and passes through the bottom, left and top, and each
  // arc ends where the next one begins.
  moveTo({cx + rx, cy});
  cubicTo({cx + rx, cy + ry * kappa}, {cx + rx * kappa, cy + ry}, {cx, cy + ry});
  cubicTo({cx - rx * kappa, cy + ry}, {cx - rx, cy + ry * kappa}, {cx - rx, cy});
  cubicTo({cx - rx, cy - ry * kappa}, {cx - rx * kappa, cy - ry}, {cx, cy - ry});
  cubicTo({cx + rx * kappa, cy - ry}, {cx + rx, cy - ry * kappa}, {cx + rx, cy});
  return close();
}

Path& Path::addRoundedRect(const Rect& r, double radius) {
  // The radius is clamped to half the shorter side so that corners never overlap. For 100×40 with
  // radius 30 it becomes 20, and the short sides turn into full semicircles.
  radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
  if (radius <= 0) return addRect(r);
  constexpr double kappa = 0.5522847498;
  // The controls sit kappa × radius from each arc end along its edge, which is (1 − kappa) ×
  // radius in from the corner point.
  const double k = radius * (1 - kappa);
  moveTo({r.minX() + radius, r.minY()});
  lineTo({r.maxX() - radius, r.minY()});
  cubicTo({r.maxX() - k, r.minY()}, {r.maxX(), r.minY() + k}, {r.maxX(), r.minY() + radius});
  lineTo({r.maxX(), r.maxY() - radius});
  cubicTo({r.maxX(), r.maxY() - k}, {r.maxX() - k, r.maxY()}, {r.maxX() - radius, r.maxY()});
  lineTo({r.minX() + radius, r.maxY()});
  cubicTo({r.minX() + k, r.maxY()}, {r.minX(), r.maxY() - k}, {r.minX(), r.maxY() - radius});
  lineTo({r.minX(), r.minY() + radius});
  cubicTo({r.minX(), r.minY() + k}, {r.minX() + k, r.minY()}, {r.minX() + radius, r.minY()});
  return close();
}

Path& Path::addContinuousRoundedRect(const Rect& r, double radius) {
  const double halfShort = std::min(r.size.width, r.size.height) / 2;
  radius = std::clamp(radius, 0.0, halfShort);
  if (radius <= 0) return addRect(r);
  // Each corner is a superellipse quadrant spanning `extent` along both edges. Its exponent is
  // chosen so that the corner cuts as deep along the diagonal as a circular corner of `radius`,
  // which gives 2 (a circle) when the extent is clamped to the radius (capsules), and about 3.3
  // for the phone's usual 1.53-radius extent: curvature then eases in from the straight edges.
  const double extent = std::min(radius * 1.528665, halfShort);
  // A superellipse with exponent n crosses its diagonal 2^(−1/n) of the extent from its centre, so
  // setting 1 − depth equal to that and solving gives the exponent on the next line.
  const double depth = (1 - std::sqrt(0.5)) * radius / extent;  // per unit of extent
  const double exponent = std::max(2.0, -std::log(2.0) / std::log(1 - depth));
  // Each corner is 12 straight segments through 13 points, so this shape is a polyline, not
  // curves.
  constexpr int kSegments = 12;

  // corner centre (cx, cy) and directions (dx, dy) towards the corner point.
  auto corner = [&](double cx, double cy, double dx, double dy, bool first) {
    for (int i = 0; i <= kSegments; ++i) {
      const double t = (M_PI / 2) * i / kSegments;
      // Traverse clockwise: from the edge before the corner to the edge after it.
      double ux = std::pow(std::sin(t), 2 / exponent);
      double uy = std::pow(std::cos(t), 2 / exponent);
      // For the top-right and bottom-left corners the clockwise order swaps the roles.
      if (dx * dy > 0) std::swap(ux, uy);
      // At i = 0 the point lies on the edge before the corner and at i = kSegments on the edge
      // after it; the top-right corner runs from (maxX − extent, minY) to (maxX, minY + extent).
      const Point p{cx + dx * ux * extent, cy + dy * uy * extent};
      // Only the first point of the first corner is a move. The first point of each later corner
      // is a line, which draws the straight edge from the previous corner.
      if (first && i == 0) {
        moveTo(p);
      } else {
        lineTo(p);
      }
    }
  };
  // Clockwise from the top edge: top-right, bottom-right, bottom-left, top-left corners.
  corner(r.maxX() - extent, r.minY() + extent, 1, -1, true);
  corner(r.maxX() - extent, r.maxY() - extent, 1, 1, false);
  corner(r.minX() + extent, r.maxY() - extent, -1, 1, false);
  corner(r.minX() + extent, r.minY() + extent, -1, -1, false);
  // close draws the last straight edge, the top one, back to the starting point.
  return close();
}

Path& Path::addPath(const Path& other) {
  // The other path's elements are appended as they are, and its current point and subpath start
  // replace this path's, even when the other path is empty.
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
  current_ = other.current_;
  subpathStart_ = other.subpathStart_;
  return *this;
}

Rect Path::bounds() const {
  double minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
  for (const auto& element : elements_) {
    // Moves and lines store one point, cubics three and closes none. Control points are counted,
    // so the box can be larger than the curve itself.
    const int count = element.verb == Verb::cubic ? 3 : (element.verb == Verb::close ? 0 : 1);
    for (int i = 0; i < count; ++i) {
      minX = std::min(minX, element.points[i].x);
      minY = std::min(minY, element.points[i].y);
      maxX = std::max(maxX, element.points[i].x);
      maxY = std::max(maxY, element.points[i].y);
    }
  }
  // With no points at all, min stays above max and an empty Rect is returned.
  if (minX > maxX) return {};
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

Path Path::transformed(const Transform& transform) const {
  // All three point slots of each element are mapped, used or not, along with the current point
  // and subpath start, so building can continue in the transformed space.
  Path result = *this;
  for (auto& element : result.elements_) {
    for (auto& point : element.points) point = transform.apply(point);
  }
  result.current_ = transform.apply(current_);
  result.subpathStart_ = transform.apply(subpathStart_);
  return result;
}

Path ShapeGeometry::path(const Rect& rect) const {
  Path path;
  switch (kind) {
    case Kind::rectangle:
      path.addRect(rect);
      break;
    case Kind::roundedRectangle:
      if (style == RoundedCornerStyle::continuous) {
        path.addContinuousRoundedRect(rect, cornerRadius);
      } else {
        path.addRoundedRect(rect, cornerRadius);
      }
      break;
    case Kind::capsule: {
      // The radius is half the shorter side: 20 for a 100×40 rectangle.
      const double radius = std::min(rect.size.width, rect.size.height) / 2;
      if (style == RoundedCornerStyle::continuous) {
        path.addContinuousRoundedRect(rect, radius);
      } else {
        path.addRoundedRect(rect, radius);
      }
      break;
    }
    case Kind::circle: {
      // The circle uses the shorter side and is centred, so a 100×40 rectangle at the origin gets
      // a 40×40 circle spanning x 30 to 70.
      const double side = std::min(rect.size.width, rect.size.height);
      path.addEllipse({{rect.midX() - side / 2, rect.midY() - side / 2}, {side, side}});
      break;
    }
    case Kind::ellipse:
      path.addEllipse(rect);
      break;
    case Kind::custom:
      // An empty customPath leaves the path empty.
      if (customPath) path = customPath(rect);
      break;
  }
  return path;
}

const char* ShapeGeometry::name() const {
  switch (kind) {
    case Kind::rectangle: return "Rectangle";
    case Kind::roundedRectangle: return "RoundedRectangle";
    case Kind::capsule: return "Capsule";
    case Kind::circle: return "Circle";
    case Kind::ellipse: return "Ellipse";
    case Kind::custom: return "Path";
  }
  // Reached only for a kind outside the enumerators.
  return "Shape";
}

}  // namespace purrcast::ui
