#pragma once
// Helpers for the quadrant and sun-times widget tests: a fixed clock and random source, and render
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeline/clock.h"
#include "timeline/random_source.h"
#include "laid_out_widget.h"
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

using testing::expectMatchesGolden;
using testing::LaidOutWidget;
using testing::layOut;

}  // namespace purrcast::quadrant_testing
