/*
 * Sets up a fixed environment for the home-widget tests. FixedWorld makes its own clock and seeded
 * random source the current ones while it lives, and clears both to null when destroyed.
 * requestFor fills a render request with fixed settings and the shared artwork catalogue.
 */
#include "quadrant_test_support.h"

#include <memory>

#include "artwork/artwork.h"

namespace purrcast::quadrant_testing {

FixedWorld::FixedWorld(Date date, std::uint64_t seed) : clock_(date), random_(seed) {
  setCurrentClock(&clock_);
  setCurrentRandomSource(&random_);
}

FixedWorld::~FixedWorld() {
  setCurrentClock(nullptr);
  setCurrentRandomSource(nullptr);
}

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme, Date date, const std::string& locale,
                             const std::string& timeZone) {
  ui::RenderRequest request;
  request.family = family;
  request.colorScheme = scheme;
  request.scale = 2;
  request.contentMarginsDisabled = true;
  request.now = date;
  request.locale = locale;
  request.timeZone = timeZone;
  request.services = ui::defaultServices();
  // Swaps only the image catalogue in the default services for the artwork one.
  request.services.imageCatalogue = artwork::sharedArtworkCatalogue();
  return request;
}

}  // namespace purrcast::quadrant_testing
