// Golden images of the activity: every demo in every presentation the host shows.
// PURRCAST_RECORD_GOLDENS=1 records them.
#include <gtest/gtest.h>

#include "activity/activity_demos.h"
#include "activity_test_support.h"
#include "toolkit/testing/golden.h"

namespace purrcast {
namespace {

// Each golden is a PNG named after its case, in the directory the build defines as
// PURRCAST_ACTIVITY_GOLDENS.
std::filesystem::path goldenPath(const std::string& name) {
  return std::filesystem::path(PURRCAST_ACTIVITY_GOLDENS) / (name + ".png");
}

TEST(ActivityGoldens, EveryDemoInEveryPresentation) {
  // The demos and the render request share the fixed test now, so countdowns and clock labels come
  // out the same on every run.
  for (const auto& demo : activityDemos(testing::kActivityTestNow)) {
    for (auto presentation : {ActivityPresentation::lockScreen, ActivityPresentation::expanded,
                              ActivityPresentation::compact, ActivityPresentation::minimal}) {
      const auto image = ui::renderToImage(activityPresentationView(demo.attributes, demo.state, presentation),
                                           testing::activityRequest(presentation));
      // The golden's name joins the demo's name and the presentation's name with a hyphen, giving
      // one file for each pair.
      ui::testing::expectMatchesGolden(image, goldenPath(demo.name + "-" + std::string(name(presentation))));
    }
  }
}

TEST(ActivityGoldens, LockScreenInTheLightSchemeAfterTheEvent) {
  auto demo = activityDemo("dry", testing::kActivityTestNow);
  ASSERT_TRUE(demo);
  // Thirty seconds before the fixed now, so the event has passed. The request asks for the light
  // scheme instead of the default dark one.
  demo->state.eventDate = testing::kActivityTestNow - 30;
  const auto image =
      ui::renderToImage(activityPresentationView(demo->attributes, demo->state, ActivityPresentation::lockScreen),
                        testing::activityRequest(ActivityPresentation::lockScreen, ui::ColorScheme::light));
  ui::testing::expectMatchesGolden(image, goldenPath("dry-lock-light-passed"));
}

}  // namespace
}  // namespace purrcast
