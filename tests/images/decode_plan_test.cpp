#include <gtest/gtest.h>

#include "images/decode_plan.h"

namespace purrcast::images {
namespace {

struct PlanCase {
  const char* name;
  int width, height, orientation;
  double minimumAspect, maximumAspect;
  int expectedCropWidth, expectedCropHeight, expectedOutputWidth, expectedOutputHeight;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, CoversTheLargestWidgetWithoutUpscalingOrExceedingTheBudget) {
  const PlanCase& test = GetParam();
  DecodeOptions options;
  options.minimumAspect = test.minimumAspect;
  options.maximumAspect = test.maximumAspect;
  const DecodePlan plan = planDecode(test.width, test.height, test.orientation, options);
  EXPECT_EQ(plan.cropWidth, test.expectedCropWidth);
  EXPECT_EQ(plan.cropHeight, test.expectedCropHeight);
  EXPECT_EQ(plan.outputWidth, test.expectedOutputWidth);
  EXPECT_EQ(plan.outputHeight, test.expectedOutputHeight);
  EXPECT_EQ(plan.cropX, (test.width - plan.cropWidth) / 2);
  EXPECT_EQ(plan.cropY, (test.height - plan.cropHeight) / 2);
  EXPECT_LE(std::int64_t(plan.outputWidth) * plan.outputHeight, options.maximumOutputPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTable,
    ::testing::Values(
        // A 12-megapixel landscape photo: height 1062 covers, width follows the aspect ratio.
        PlanCase{"landscape12", 4032, 3024, 1, 0, 0, 4032, 3024, 1416, 1062},
        // Turned a quarter by EXIF: the upright picture is portrait, so its width must cover 1014.
        PlanCase{"portraitByExif", 4032, 3024, 6, 0, 0, 4032, 3024, 1352, 1014},
        // Smaller than the widget: kept as it is.
        PlanCase{"small", 640, 480, 1, 0, 0, 640, 480, 640, 480},
        // A 48-megapixel photo shrinks to the same size as the 12-megapixel one.
        PlanCase{"landscape48", 8064, 6048, 1, 0, 0, 8064, 6048, 1416, 1062},
        // A panorama loses what no widget shows, then fits the budget.
        PlanCase{"panorama", 12000, 2000, 1, 338.0 / 354.0, 338.0 / 158.0, 4278, 2000, 1858, 868},
        // A tall screenshot keeps the tallest widget's proportions.
        PlanCase{"tall", 1000, 3000, 1, 338.0 / 354.0, 338.0 / 158.0, 1000, 1047, 1000, 1047}),
    [](const ::testing::TestParamInfo<PlanCase>& testCase) { return testCase.param.name; });

TEST(SourceLimits, RefuseAbsurdHeadersAndEmptyPictures) {
  DecodeOptions options;
  EXPECT_FALSE(exceedsSourceLimits(8064, 6048, options));
  EXPECT_FALSE(exceedsSourceLimits(12000, 9000, options));  // a 108-megapixel camera's photo
  EXPECT_FALSE(exceedsSourceLimits(65535, 3000, options));
  EXPECT_TRUE(exceedsSourceLimits(65536, 10, options));
  EXPECT_TRUE(exceedsSourceLimits(16000, 16000, options));  // 256 megapixels
  EXPECT_TRUE(exceedsSourceLimits(0, 100, options));
  EXPECT_TRUE(exceedsSourceLimits(65535, 65535, options));
}

TEST(Orientation, OutOfRangeValuesCountAsUpright) {
  EXPECT_EQ(normalisedOrientation(0), 1);
  EXPECT_EQ(normalisedOrientation(9), 1);
  EXPECT_EQ(normalisedOrientation(6), 6);
  EXPECT_TRUE(swapsAxes(5));
  EXPECT_FALSE(swapsAxes(4));
}

}  // namespace
}  // namespace purrcast::images
