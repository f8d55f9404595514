#pragma once
// Helpers for layout tables: lay a view out in a proposal and read tagged frames.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/layout.h"
#include "toolkit/testing/fakes.h"

namespace purrcast::ui::test_support {

// Tags a view so its frame can be read back from the tree.
inline View tagged(const View& view, const std::string& tag) { return view.accessibilityLabel(tag); }

inline const LayoutNode* findTagged(const LayoutNode& node, const std::string& tag) {
  if (node.accessibilityLabel == tag) return &node;
  for (const auto& child : node.children) {
    if (const LayoutNode* found = findTagged(child, tag)) return found;
  }
  return nullptr;
}

// Lays out the view in bounds (0, 0, proposal) and returns the tagged node's frame.
inline Rect frameOf(const LayoutResult& result, const std::string& tag) {
  const LayoutNode* node = findTagged(result.root, tag);
  EXPECT_NE(node, nullptr) << "no view tagged " << tag;
  return node ? node->frame : Rect{};
}

inline Rect rect(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }

inline void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-6) << what << " x";
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-6) << what << " y";
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6) << what << " width";
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6) << what << " height";
}

// A rectangle view that takes whatever it is offered (SwiftUI's Color).
inline View fill() { return ColorView(Color::black()); }

}  // namespace purrcast::ui::test_support
