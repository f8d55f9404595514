#pragma once
// Helpers for the quadrant and sun-times widget tests: a fixed clock and random source, render
// requests, the texts and pictures of a laid-out widget, and golden images
// (PURRCAST_RECORD_GOLDENS=1 records them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/clock.h"
#include "timeline/random_source.h"
#include "toolkit/render.h"

namespace purrcast::quadrant_testing {

// 14 November 2023, 22:13:20 UTC.
inline constexpr Date kNow = 1'700'000'000;

// Installs a fixed clock and a seeded random source for the test's lifetime.
class FixedWorld {
 public:
  explicit FixedWorld(Date date = kNow, std::uint64_t seed = 1);
  ~FixedWorld();
  FixedWorld(const FixedWorld&) = delete;
  FixedWorld& operator=(const FixedWorld&) = delete;
  FixedClock& clock() { return clock_; }

 private:
  FixedClock clock_;
  SeededRandomSource random_;
};

// A request with the artwork catalogue, margins off (as both widgets configure), 2x scale.
ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme, Date date = kNow,
                             const std::string& locale = "en_US", const std::string& timeZone = "UTC");

struct LaidOutWidget {
  ui::WidgetLayout layout;
  std::vector<const ui::LayoutNode*> nodes() const;  // content, then background
  std::vector<std::string> texts() const;            // text and pixel-lettering nodes, in order
  std::vector<std::string> imageNames() const;
  std::vector<std::string> symbolNames() const;
  bool hasText(const std::string& text) const;
  bool hasImage(const std::string& name) const;
  const ui::LayoutNode* nodeWithText(const std::string& text) const;
};

LaidOutWidget layOut(const ui::View& view, const ui::RenderRequest& request);

// Renders and compares with tests/widgets/home/goldens/<name>.png, or records it.
void expectMatchesGolden(const ui::View& view, const ui::RenderRequest& request, const std::string& name);

}  // namespace purrcast::quadrant_testing
