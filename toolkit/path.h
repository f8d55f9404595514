#pragma once
// Vector paths in points, and the standard shapes that produce them for a rectangle.
#include <functional>
#include <vector>

#include "toolkit/geometry.h"

namespace purrcast::ui {

// A 2-D affine transform: x' = xx*x + xy*y + x0, y' = yx*x + yy*y + y0.
struct Transform {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static Transform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform rotation(double radians);
  // this applied after `first`.
  Transform after(const Transform& first) const;
  Point apply(Point p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
  bool isIdentity() const { return xx == 1 && yx == 0 && xy == 0 && yy == 1 && x0 == 0 && y0 == 0; }
  friend bool operator==(const Transform&, const Transform&) = default;
};

enum class FillRule { nonZero, evenOdd };

class Path {
 public:
  enum class Verb { move, line, cubic, close };
  struct Element {
    Verb verb;
    Point points[3];
    friend bool operator==(const Element&, const Element&) = default;
  };

  Path& moveTo(Point p);
  Path& lineTo(Point p);
  Path& cubicTo(Point control1, Point control2, Point end);
  Path& quadTo(Point control, Point end);
  Path& close();
  Path& addRect(const Rect& rect);
  Path& addEllipse(const Rect& rect);
  // Circular corners (radius clamped to half the shorter side).
  Path& addRoundedRect(const Rect& rect, double radius);
  // The phone's continuous ("squircle") corners: curvature eases in along about 1.53 radii of
  // each edge; a radius of half the shorter side gives a capsule.
  Path& addContinuousRoundedRect(const Rect& rect, double radius);
  Path& addPath(const Path& other);

  const std::vector<Element>& elements() const { return elements_; }
  bool empty() const { return elements_.empty(); }
  Rect bounds() const;  // control-point bounds
  Path transformed(const Transform& transform) const;
  FillRule fillRule = FillRule::nonZero;
  friend bool operator==(const Path&, const Path&) = default;

 private:
  std::vector<Element> elements_;
  Point current_{};
  Point subpathStart_{};
};

enum class RoundedCornerStyle { circular, continuous };

// A shape: a way to make a path for a given rectangle.
struct ShapeGeometry {
  enum class Kind { rectangle, roundedRectangle, capsule, circle, ellipse, custom };
  Kind kind = Kind::rectangle;
  double cornerRadius = 0;
  RoundedCornerStyle style = RoundedCornerStyle::continuous;
  std::function<Path(const Rect&)> customPath;  // Kind::custom

  Path path(const Rect& rect) const;
  const char* name() const;
};

}  // namespace purrcast::ui
