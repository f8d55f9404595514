// The shrinking writer gives the same picture however the stored pixels arrive: rows top down,
// rows bottom up (BMP), or tiles in any order within their band (HEIC grids, TIFF tiles).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "images/decode_plan.h"
#include "images/shrinking_writer.h"

namespace purrcast::images {
namespace {

constexpr int kWidth = 100, kHeight = 70;

std::vector<std::uint8_t> noisePicture() {
  std::minstd_rand random(11);
  std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
  for (std::uint8_t& byte : rgba) byte = std::uint8_t(random());
  return rgba;
}

DecodePlan shrinkingPlan(int orientation) {
  DecodeOptions options;
  options.coverWidth = 30;
  options.coverHeight = 21;
  options.minimumAspect = options.maximumAspect = 1.2;  // a centre crop too
  return planDecode(kWidth, kHeight, orientation, options);
}

const std::uint8_t* row(const std::vector<std::uint8_t>& rgba, int y) { return rgba.data() + std::size_t(y) * kWidth * 4; }

TEST(ShrinkingWriter, RowsBottomUpAndTilesInAnyOrderGiveTheRowsPicture) {
  const std::vector<std::uint8_t> picture = noisePicture();
  for (int orientation : {1, 6}) {
    const DecodePlan plan = shrinkingPlan(orientation);
    ShrinkingWriter topDown(kWidth, kHeight, plan);
    for (int y = 0; y < kHeight; ++y) topDown.addRow(row(picture, y), RowLayout::rgba);
    const ui::Bitmap expected = topDown.finish();

    ShrinkingWriter bottomUp(kWidth, kHeight, plan, RowOrder::bottomUp);
    for (int y = kHeight - 1; y >= 0; --y) bottomUp.addRow(row(picture, y), RowLayout::rgba);
    EXPECT_EQ(bottomUp.finish().pixels, expected.pixels);

    ShrinkingWriter tiled(kWidth, kHeight, plan);
    constexpr int kTile = 16;
    for (int top = 0; top < kHeight; top += kTile) {
      for (int left = (kWidth - 1) / kTile * kTile; left >= 0; left -= kTile) {  // right to left
        tiled.addTile(left, top, kTile, kTile, picture.data() + (std::size_t(top) * kWidth + std::size_t(left)) * 4,
                      std::size_t(kWidth) * 4, RowLayout::rgba);
      }
    }
    EXPECT_EQ(tiled.finish().pixels, expected.pixels);
  }
}

TEST(ShrinkingWriter, PremultipliedRowsGiveWhatStraightAlphaGives) {
  std::vector<std::uint8_t> straight = noisePicture(), premultiplied = straight;
  for (std::size_t index = 0; index < premultiplied.size(); index += 4) {
    for (int channel = 0; channel < 3; ++channel) {
      premultiplied[index + std::size_t(channel)] = std::uint8_t((straight[index + std::size_t(channel)] * straight[index + 3] + 127) / 255);
    }
  }
  const DecodePlan plan = shrinkingPlan(1);
  ShrinkingWriter fromStraight(kWidth, kHeight, plan), fromPremultiplied(kWidth, kHeight, plan);
  for (int y = 0; y < kHeight; ++y) {
    fromStraight.addRow(row(straight, y), RowLayout::rgba);
    fromPremultiplied.addRow(row(premultiplied, y), RowLayout::rgbaPremultiplied);
  }
  const ui::Bitmap a = fromStraight.finish(), b = fromPremultiplied.finish();
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  for (std::size_t index = 0; index < a.pixels.size(); ++index) {
    for (int shift = 0; shift < 32; shift += 8) {
      EXPECT_NEAR(int((a.pixels[index] >> shift) & 0xFF), int((b.pixels[index] >> shift) & 0xFF), 1) << index;
    }
  }
}

// The writer's 32-bit sums hold at most 256 x 256 pixels an output pixel, whatever is asked.
TEST(ShrinkingWriter, PlansNeverShrinkAnAxisMoreThan256Times) {
  DecodeOptions options;
  options.coverWidth = options.coverHeight = 1;
  options.maximumOutputPixels = 1;
  const DecodePlan plan = planDecode(65535, 3000, 1, options);
  EXPECT_GE(plan.outputWidth * kMaximumShrink, plan.cropWidth);
  EXPECT_GE(plan.outputHeight * kMaximumShrink, plan.cropHeight);
  // A white picture that size still averages to white.
  ShrinkingWriter writer(65535, 300, planDecode(65535, 300, 1, options));
  const std::vector<std::uint8_t> white(65535 * 4, 255);
  for (int y = 0; y < 300; ++y) writer.addRow(white.data(), RowLayout::rgba);
  for (std::uint32_t pixel : writer.finish().pixels) EXPECT_EQ(pixel, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace purrcast::images
