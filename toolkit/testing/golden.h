#pragma once
// Golden-image checks for rendering tests: compare a rendered image with a recorded PNG.
//
//   expectMatchesGolden(renderToImage(view, request), goldenDirectory() / "demo-medium.png");
//
// Run with PURRCAST_RECORD_GOLDENS=1 to record or update references. On a mismatch the actual
// image and a diff image are written to a failures/ folder next to the golden (gitignored).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "toolkit/render.h"

namespace purrcast::ui::testing {

struct GoldenTolerance {
  int channelDifference = 12;             // a pixel matches when no channel differs by more (0-255)
  double minimumMatchingFraction = 0.995;  // share of pixels that must match
};

::testing::AssertionResult matchesGolden(const RenderedImage& image, const std::filesystem::path& goldenPath,
                                         GoldenTolerance tolerance = {});

// EXPECT_TRUE(matchesGolden(...)) with the failure's explanation.
void expectMatchesGolden(const RenderedImage& image, const std::filesystem::path& goldenPath,
                         GoldenTolerance tolerance = {});

bool recordingGoldens();  // PURRCAST_RECORD_GOLDENS=1

// Reads a PNG into a premultiplied bitmap; empty on failure.
Bitmap readPng(const std::filesystem::path& path);
bool writePng(const Bitmap& bitmap, const std::filesystem::path& path);

}  // namespace purrcast::ui::testing
