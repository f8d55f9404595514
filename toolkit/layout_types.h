/*
 * Plain value types that a parent and a child pass between them during layout: a size offer whose
 * dimensions may be absent or infinite, alignment pairs with named presets, and bit sets of edges
 * and axes with tests for membership. Everything is header-only with no shared state, and equality
 * is memberwise wherever it is defaulted.
 */
#pragma once
// Proposals, alignments, edges and axes: the vocabulary of layout.
#include <optional>

#include "toolkit/geometry.h"

namespace purrcast::ui {

// What a parent offers a child. A missing dimension asks for the child's ideal size; kInfinity
// asks for the largest size the child wants.
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;

  // Both dimensions are left empty, so the child reports its ideal size on each axis.
  static ProposedSize unspecified() { return {}; }
  static ProposedSize zero() { return {0.0, 0.0}; }
  static ProposedSize infinity() { return {kInfinity, kInfinity}; }
  static ProposedSize of(Size size) { return {size.width, size.height}; }
  // Each absent dimension takes the fallback's value; {nullopt, 30} with the default fallback
  // gives 10 by 30. Set values, including kInfinity, pass through unchanged.
  Size replacingUnspecified(Size fallback = {10, 10}) const {
    return {width.value_or(fallback.width), height.value_or(fallback.height)};
  }
  friend bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

// A default-constructed Alignment equals Alignment::center, since both members default to center.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing,
      bottomLeading, bottomTrailing;
  friend bool operator==(const Alignment&, const Alignment&) = default;
};
// Inline static definitions give each preset a single object shared by every translation unit.
inline const Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
inline const Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline const Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline const Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline const Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline const Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline const Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline const Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline const Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

enum class Axis { horizontal, vertical };

// Bit sets of edges and axes.
enum class Edges : unsigned {
  // Each single edge owns one bit, so the combined values are ORs of them: horizontal is
  // leading|trailing = 10, vertical is top|bottom = 5, all = 15.
  top = 1,
  leading = 2,
  bottom = 4,
  trailing = 8,
  horizontal = 2 | 8,
  vertical = 1 | 4,
  all = 15,
};
constexpr Edges operator|(Edges a, Edges b) {
  return static_cast<Edges>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// True only when every bit of edge is set in set, so a combined edge needs all of its parts:
// contains(Edges::horizontal, Edges::all) is false, and contains(Edges::all, Edges::horizontal) is
// true.
constexpr bool contains(Edges set, Edges edge) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(edge)) == static_cast<unsigned>(edge);
}

enum class Axes : unsigned { horizontal = 1, vertical = 2, both = 3 };
// Maps the single Axis to its bit (horizontal 1, vertical 2) and tests that one bit, so both = 3
// contains either axis.
constexpr bool contains(Axes set, Axis axis) {
  return (static_cast<unsigned>(set) & (axis == Axis::horizontal ? 1u : 2u)) != 0;
}

// The system's default spacing between stack children, and default padding.
inline constexpr double kDefaultSpacing = 8;
inline constexpr double kDefaultPadding = 16;

}  // namespace purrcast::ui
