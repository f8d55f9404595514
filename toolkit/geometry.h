/*
 * Plain value types for layout geometry in widget points. Rect stores an origin and a size and
 * derives its edges and centres from them, and all four types compare member by member through
 * defaulted equality.
 */
#pragma once
// Points, sizes and rectangles in widget points (not pixels).
#include <algorithm>
#include <limits>

namespace purrcast::ui {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point origin;
  Size size;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  // The centre is origin plus half the extent: origin.x 10 with width 20 gives 20.
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace purrcast::ui
